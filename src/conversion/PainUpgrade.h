#pragma once
// pain files of the retired versions as input of a run: what each file carried into the new
// files, what changed on the way and what was refused, per file and per payment.
#include <map>
#include <string>
#include <vector>

class CSepaTrans;

// One payment of an input pain file. Texts are UTF-8.
struct PainPaymentReport {
    int line = 0;                  // line of the payment in the input file
    std::string endToEndId;
    std::string name;              // the counterparty
    std::string amount;            // as written, e.g. "12.50"
    std::string oldMsgId;
    std::string oldPmtInfId;
    bool refused = false;
    std::string reason;            // why it was refused (German)
    std::vector<std::string> changes;   // kinds of change (German), each once
    // Where it went; empty until the run has written it.
    std::string file;
    std::string newMsgId;
    std::string newPmtInfId;
    // What the run's target format may change: read from the 2019 messages, a COR1 debit, a
    // BIC given (for the payment or its block).
    bool sourceIso2019 = false;
    bool cor1 = false;
    bool hadBic = false;
    // The payment as the run holds it until the files are written; null afterwards.
    const CSepaTrans* built = nullptr;
};

// One input pain file.
struct PainFileReport {
    std::string path;
    std::string schema;            // e.g. "pain.008.001.02"; the first document's when several
    bool container = false;
    std::vector<std::string> oldMsgIds;
    std::vector<PainPaymentReport> payments;

    int Carried() const;
    int Refused() const;
    // Each kind of change with the number of payments it touched.
    std::map<std::string, int> ChangeCounts() const;
    // A few German lines: file and version, carried, changes with counts, refused with reasons,
    // old and new ids.
    std::string Text() const;
};

// The kinds of change, as the report names them.
namespace PainChange {
inline constexpr const char* kBicfi = "BIC als BICFI geschrieben";
inline constexpr const char* kExecutionDateChoice = "Ausführungstermin als ReqdExctnDt/Dt geschrieben";
inline constexpr const char* kCor1AsCore = "COR1 als CORE geschrieben (COR1 gibt es seit November 2017 nicht mehr)";
inline constexpr const char* kAddressLeftOut =
    "Postanschrift nicht übernommen (für SEPA-Zahlungen im EWR nicht verlangt)";
inline constexpr const char* kUltimateLeftOut = "abweichender Auftraggeber oder Empfänger (Ultmt) nicht übernommen";
inline constexpr const char* kCategoryLeftOut = "Kategorie (CtgyPurp) nicht übernommen";
inline constexpr const char* kStructuredAsText = "strukturierter Verwendungszweck als Text übernommen";
inline constexpr const char* kDateRaised = "Termin in der Vergangenheit auf den frühesten möglichen Tag gelegt";
inline constexpr const char* kBicDerived = "BIC aus der IBAN ermittelt";
inline constexpr const char* kBicLeftOut = "ohne BIC (nur IBAN)";
}  // namespace PainChange
