#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "check/BankFacts.h"
#include "dta/DateTime.h"

// Will a bank accept this file? Checks pain.001/pain.008 documents and containers, ours or
// another program's: the schema picked by the document's namespace, the SHA-256 hash values of a
// container, control sums and transaction counts of every message and block, IBAN check digits,
// BIC form, creditor identifiers, the SEPA character set, message and payment-information ids
// unique over all files checked, and the end of life of the older format versions.

struct CheckFinding {
    enum class Kind { Error, Warning };
    Kind kind = Kind::Error;
    std::string file;
    int line = 0;             // 0 when the problem concerns the file as a whole
    std::string path;         // element path such as /Document/CstmrCdtTrfInitn/PmtInf[2]/NbOfTxs
    std::string message;      // German
};

// Where the schemas are: $ORBELIN_SCHEMA_DIR, the installed share/orbelin/schemas beside the
// program, then the folders this build knows. Empty when none holds them.
std::string FindSchemaDir();

class CPainChecker {
public:
    // now: the moment the end of life of the format versions is measured against (the caller's
    // clock, or the day a run is pinned to).
    explicit CPainChecker(std::string schemaDir, const DateTime& now = DateTime::Now());
    ~CPainChecker();
    CPainChecker(const CPainChecker&) = delete;
    CPainChecker& operator=(const CPainChecker&) = delete;

    // Checks one file; ids are compared with those of the files checked before. Returns the
    // number of documents found in it.
    int CheckFile(const std::string& path);
    // The same for a text already in memory; name stands for the file in the findings.
    int CheckText(const std::string& name, std::string_view text);

    // The bank data the German IBANs and the BICs beside them are compared with; the data in use
    // unless set.
    void UseBankFacts(CBankFacts facts) { bankFacts_ = std::move(facts); }

    // Starts a new set of files: findings and the ids seen so far are forgotten, the schemas
    // stay loaded.
    void StartOver();

    const std::vector<CheckFinding>& Findings() const { return findings_; }
    bool HasErrors() const;

private:
    friend class CDocumentWalk;
    struct Schemas;

    std::string schemaDir_;
    std::unique_ptr<Schemas> schemas_;
    std::vector<CheckFinding> findings_;
    struct SeenId {
        std::string where;     // "file, Zeile n"
        std::string message;   // the message it belongs to
    };
    std::map<std::string, SeenId, std::less<>> messageIds_;   // id -> where first seen
    std::map<std::string, SeenId, std::less<>> blockIds_;
    DateTime now_;
    CBankFacts bankFacts_;
};

// "Zeile 12, /Document/...: text" or "Warnung: ..." — one line per finding for the terminal.
std::string FindingText(const CheckFinding& finding);
