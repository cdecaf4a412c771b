// pain files of the retired versions as input of convert: the program's own files of every
// version and other programs' files come out as current documents with the same payments, which
// the ISO and the German banks' schemas and the check command take; what the banks' rules forbid
// is refused, naming file, line, payment and reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bank/GetBic.h"
#include "bank/GetIban.h"
#include "check/PainCheck.h"
#include "settings/BankOverrides.h"
#include "support/OutputChecks.h"
#include "support/TestSupport.h"
#include "testdata/DtaTestFileWriter.h"

namespace {

namespace fs = std::filesystem;

// The pinned clock is passed to every conversion through --now. ExpectTakenByTheBanks gives the
// checker the same moment, so date rules judge both alike.
const char kNow[] = "2025-04-17T10:00:00";
// The creditor id appears both in the mandate files and in DebitDocument's block, and
// --creditor-id maps the sender name to it.
const char kCreditorId[] = "DE98ZZZ09999999999";

// The ISO and subset schemas are looked up by name in the xsd folder of the shared directory.
std::string SharedXsd(const std::string& name)
{
    return (fs::path(ORBELIN_SHARED_DIR) / "xsd" / (name + ".xsd")).string();
}

// The schema name of a plain document: the last part of its namespace.
std::string SchemaOf(const std::string& text)
{
    const std::string marker = "urn:iso:std:iso:20022:tech:xsd:";
    const std::size_t at = text.find(marker);
    if (at == std::string::npos)
        return "";
    // The 15 characters taken are the length of a name like "pain.001.001.09". Only the first
    // namespace found counts; a document with no ISO namespace gives "".
    return text.substr(at + marker.size(), 15);
}

// The written document against the ISO schema of the shared folder, the banks' subset schema
// and the check command; a schema that is missing fails the test.
void ExpectTakenByTheBanks(const std::string& path)
{
    const std::string text = ReadFileText(path);
    const std::string schema = SchemaOf(text);
    // Only the two current schemas count as upgraded output. A document still in an old version
    // fails here.
    ASSERT_TRUE(schema == "pain.001.001.09" || schema == "pain.008.001.08") << schema;
    ASSERT_TRUE(fs::is_regular_file(SharedXsd(schema))) << "missing schema " << SharedXsd(schema);
    // The banks' subset schema is the ISO name with the "_GBIC_5" suffix; both must exist in the
    // shared folder.
    ASSERT_TRUE(fs::is_regular_file(SharedXsd(schema + "_GBIC_5"))) << "missing schema " << SharedXsd(schema + "_GBIC_5");
    EXPECT_EQ(ValidateXmlAgainst(text, SharedXsd(schema)), "") << path;
    EXPECT_EQ(ValidateOutputFileGbic(path), "") << path;
    const std::string schemaDir = FindSchemaDir();
    ASSERT_FALSE(schemaDir.empty()) << "the check command finds no schemas";
    // The checker is built with the same moment as kNow, so execution dates valid for the
    // conversion are valid for the check too.
    CPainChecker checker(schemaDir, DateTime(2025, 4, 17, 10, 0, 0));
    checker.CheckFile(path);
    // Warnings are allowed; only findings of kind Error fail the test.
    for (const CheckFinding& finding : checker.Findings())
        EXPECT_NE(finding.kind, CheckFinding::Kind::Error) << FindingText(finding);
}

// The vector is taken by value and returned sorted, so the caller's copy keeps its order.
std::vector<std::string> Sorted(std::vector<std::string> values)
{
    std::sort(values.begin(), values.end());
    return values;
}

// The payments of a document as a comparable list: end-to-end id, amount, IBAN, mandate.
std::vector<std::string> Payments(const std::string& text)
{
    std::vector<std::string> list;
    // A document counts as direct debits when it holds any DrctDbtTxInf element; otherwise its
    // payments are read as credit transfers.
    const bool debit = text.find("<DrctDbtTxInf>") != std::string::npos;
    const std::string tag = debit ? "DrctDbtTxInf" : "CdtTrfTxInf";
    for (const std::string& payment : AllBetween(text, "<" + tag + ">", "</" + tag + ">")) {
        // at(0) requires each payment to have an end-to-end id and an amount tagged Ccy="EUR",
        // otherwise std::out_of_range ends the test. An entry looks like "E2E-1 10.00 DE12… M-1".
        std::string entry = AllBetween(payment, "<EndToEndId>", "</EndToEndId>").at(0) + " " +
                            AllBetween(payment, "Ccy=\"EUR\">", "</InstdAmt>").at(0);
        for (const std::string& iban : AllBetween(payment, "<IBAN>", "</IBAN>"))
            entry += " " + iban;
        for (const std::string& mandate : AllBetween(payment, "<MndtId>", "</MndtId>"))
            entry += " " + mandate;
        list.push_back(entry);
    }
    // Sorted so old and new documents compare equal even when the upgrade writes the payments in
    // another order.
    return Sorted(list);
}

class PainUpgrade : public ::testing::Test {
protected:
    void SetUp() override { environment = ConversionEnvironment(dir); }

    std::string Input(const std::string& name, const std::string& content) const
    {
        dir.Write(name, content);
        return dir.File(name);
    }

    // convert with the arguments, the clock pinned, JSON on stdout, into a folder of its own.
    nlohmann::json Convert(std::vector<std::string> arguments, int& exitCode, std::string* messages = nullptr)
    {
        // runs is incremented before use, so each call writes into out1, out2 and so on. A file of
        // an earlier call never shows up in a later report.
        const std::string out = dir.File("out" + std::to_string(++runs));
        fs::create_directories(out);
        arguments.insert(arguments.begin(), "convert");
        arguments.insert(arguments.end(), {"-o", out, "--json", "--now", kNow});
        const CliResult result = RunCli(arguments, "", environment);
        exitCode = result.exitCode;
        // Parsing without exceptions gives a discarded value on bad output. The EXPECT records
        // that with the raw output and the report is still returned.
        nlohmann::json report = nlohmann::json::parse(result.out, nullptr, false);
        EXPECT_FALSE(report.is_discarded()) << result.out << result.err;
        if (messages != nullptr) {
            messages->clear();
            // A report without "messages" gives an empty array, so messages is left empty instead
            // of throwing.
            for (const std::string message : report.value("messages", nlohmann::json::array()))
                *messages += message + "\n";
        }
        return report;
    }

    TempDir dir;
    std::vector<std::string> environment;
    int runs = 0;
};

// A mandate for every order of the logical file, as the mandate file of convert holds them.
std::string MandateFileFor(const DtausLogicalFileRecipe& spec)
{
    std::string text;
    CBankOverrides none;
    for (std::size_t i = 0; i < spec.orders.size(); ++i) {
        const DtausOrderRecipe& order = spec.orders[i];
        // Leading zeros are stripped as in the other mandate helpers; the account must hold a
        // non-zero digit, or substr throws.
        const std::string account = order.account.substr(order.account.find_first_not_of('0'));
        IProgress* noProgress = nullptr;
        std::string bic = GetBic(order.bankCode, account, noProgress, none, nullptr);
        // Each line has the form name;BIC;IBAN;PAINUP-i;signature date;creditor id;1, with one
        // distinct mandate id per order.
        text += order.name + ";" + bic + ";" + GetIban(order.bankCode, account, bic, none) + ";PAINUP-" +
                std::to_string(i) + ";15.03.2021;" + kCreditorId + ";1\n";
    }
    return text;
}

}  // namespace

TEST_F(PainUpgrade, EveryVersionTheProgramWroteComesOutCurrentWithTheSamePayments)
{
    const DtausLogicalFileRecipe credits = SampleDtausLogicalFile("GK", 5, 4, 11);
    DtausLogicalFileRecipe debits = SampleDtausLogicalFile("LK", 4, 3, 12);
    debits.senderName = "VEREIN MUSTER";
    const std::string creditFile = Input("credits.dta", BuildDtausFile({credits}));
    const std::string debitFile = Input("debits.dta", BuildDtausFile({debits}));
    const std::string mandateFile = Input("mandates.csv", MandateFileFor(debits));
    // The creditor id is keyed by the sender name set just above; the two must match for the
    // debits to find it.
    const std::vector<std::string> debitArguments = {debitFile, "--mandates", mandateFile, "--creditor-id",
                                                     std::string("VEREIN MUSTER=") + kCreditorId};
    struct Source {
        const char* version;
        const char* delivery;
        const char* instrument;   // empty: credit transfers
        const char* schema;       // of the documents written
    };
    // Fourteen sources: each version from 2.5 to 3.7 writes credit transfers and debits, with
    // container delivery where the version has it, and COR1 only in 2.7.
    const Source kSources[] = {
        {"2.5", "standard", "", "pain.001.002.03"},  {"2.5", "container", "", "pain.001.002.03"},
        {"2.7", "standard", "", "pain.001.003.03"},  {"2.7", "container", "", "pain.001.003.03"},
        {"3.0", "standard", "", "pain.001.001.03"},  {"3.0", "container", "", "pain.001.001.03"},
        {"3.7", "standard", "", "pain.001.001.09"},  {"2.5", "standard", "CORE", "pain.008.002.02"},
        {"2.5", "container", "B2B", "pain.008.002.02"}, {"2.7", "standard", "COR1", "pain.008.003.02"},
        {"2.7", "container", "CORE", "pain.008.003.02"}, {"3.0", "standard", "B2B", "pain.008.001.02"},
        {"3.0", "container", "CORE", "pain.008.001.02"}, {"3.7", "standard", "CORE", "pain.008.001.08"},
    };
    for (const Source& source : kSources) {
        SCOPED_TRACE(std::string(source.schema) + " " + source.delivery + " " + source.instrument);
        // An empty instrument marks a credit-transfer source, which converts the DTAUS credits
        // alone.
        const bool debit = *source.instrument != '\0';
        std::vector<std::string> arguments = debit ? debitArguments : std::vector<std::string>{creditFile};
        arguments.insert(arguments.end(), {"--format", source.version, "--delivery", source.delivery, "--again"});
        if (debit)
            arguments.insert(arguments.end(), {"--instrument", source.instrument});
        int exitCode = -1;
        const nlohmann::json old = Convert(arguments, exitCode);
        ASSERT_EQ(exitCode, 0) << old.dump();
        ASSERT_EQ(old["files"].size(), 1u);
        const std::string oldPath = old["files"][0];
        const std::string oldText = ReadFileText(oldPath);
        // The first conversion must really have written the old schema, or the upgrade below would
        // test nothing.
        ASSERT_NE(oldText.find(source.schema), std::string::npos);

        std::string messages;
        // The old pain file written above is now the input; --check adds the check command's
        // verdict to the messages.
        const nlohmann::json upgraded = Convert({oldPath, "--check"}, exitCode, &messages);
        ASSERT_EQ(exitCode, 0) << messages;
        ASSERT_EQ(upgraded["files"].size(), 1u);
        const std::string newPath = upgraded["files"][0];
        ExpectTakenByTheBanks(newPath);
        const std::string newText = ReadFileText(newPath);
        EXPECT_EQ(Payments(newText), Payments(oldText));
        // The upgraded file must carry the same total as the old one, along with the same payment
        // list.
        EXPECT_EQ(upgraded["total"], old["total"]);

        ASSERT_EQ(upgraded["painFiles"].size(), 1u);
        const nlohmann::json& report = upgraded["painFiles"][0];
        EXPECT_EQ(report["schema"], source.schema);
        EXPECT_EQ(report["container"], std::string(source.delivery) == "container");
        // 5 credits or 4 debits must be carried over, the order counts of the two recipes above.
        EXPECT_EQ(report["carried"], debit ? 4 : 5);
        EXPECT_EQ(report["refused"], 0);
        const std::vector<std::string> oldIds = AllBetween(oldText, "<MsgId>", "</MsgId>");
        // The old message ids are listed in document order, exactly as AllBetween finds them in
        // the old file.
        EXPECT_EQ(report["oldMsgIds"].get<std::vector<std::string>>(), oldIds);
        for (const nlohmann::json& payment : report["payments"]) {
            EXPECT_EQ(payment["status"], "written");
            EXPECT_EQ(payment["file"], newPath);
            // Each payment names an old message id from the old file and a new one that none of
            // the old ids reuse.
            EXPECT_NE(std::find(oldIds.begin(), oldIds.end(), payment["oldMsgId"]), oldIds.end());
            EXPECT_EQ(std::find(oldIds.begin(), oldIds.end(), payment["newMsgId"]), oldIds.end());
            EXPECT_NE(newText.find("<PmtInfId>" + payment["newPmtInfId"].get<std::string>() + "</PmtInfId>"),
                      std::string::npos);
        }
        // Every source version except 3.7 wrote the older BIC element, so only those upgrades
        // report the change to BICFI.
        const bool from2009 = std::string(source.version) != "3.7";
        EXPECT_EQ(report["changes"].contains("BIC als BICFI geschrieben"), from2009);
        EXPECT_EQ(report["changes"].contains("COR1 als CORE geschrieben (COR1 gibt es seit November 2017 nicht mehr)"),
                  std::string(source.instrument) == "COR1");
        if (debit) {
            // COR1 and CORE both come out as CORE; only B2B keeps its code.
            const std::string written = std::string(source.instrument) == "B2B" ? "B2B" : "CORE";
            EXPECT_NE(newText.find("<Cd>" + written + "</Cd>"), std::string::npos);
            // Sequence types must match in document order, while signature dates are compared
            // sorted, since only their set has to survive.
            EXPECT_EQ(AllBetween(newText, "<SeqTp>", "</SeqTp>"), AllBetween(oldText, "<SeqTp>", "</SeqTp>"));
            EXPECT_EQ(Sorted(AllBetween(newText, "<DtOfSgntr>", "</DtOfSgntr>")),
                      Sorted(AllBetween(oldText, "<DtOfSgntr>", "</DtOfSgntr>")));
        }
    }
}

TEST_F(PainUpgrade, OtherProgramsFilesAreReadWhateverTheirLayout)
{
    const std::string data = std::string(ORBELIN_SOURCE_DIR) + "/tests/conversion/data/pain/";
    struct Case {
        const char* file;
        const char* schema;
        int carried;
        std::vector<std::string> changes;   // among the kinds reported
        std::vector<std::string> written;   // parts of the document written
        std::vector<std::string> absent;    // what it must not contain
    };
    // Three files from other programs in different layouts: a namespace prefix with CRLF line ends
    // and a byte-order mark, a single line holding COR1, and tab indentation. Each names what
    // must, and what must not, appear after conversion.
    const std::vector<Case> kCases = {
        {"prefixed-crlf-bom.pain.001.001.03.xml",
         "pain.001.001.03",
         2,
         {"Postanschrift nicht übernommen (für SEPA-Zahlungen im EWR nicht verlangt)",
          "abweichender Auftraggeber oder Empfänger (Ultmt) nicht übernommen", "Kategorie (CtgyPurp) nicht übernommen",
          "strukturierter Verwendungszweck als Text übernommen", "BIC als BICFI geschrieben"},
         {"<Ustrd>RF18539007547034</Ustrd>", "<Cd>SALA</Cd>", "<EndToEndId>LOHN-0001</EndToEndId>",
          "<Nm>Jörg Müller</Nm>", "<BtchBookg>false</BtchBookg>", "<Dt>2025-05-02</Dt>"},
         {"PstlAdr", "Ultmt", "LOHN-2025-04", "<PmtInfId>LOHN-A</PmtInfId>"}},
        {"one-line-cor1.pain.008.003.02.xml",
         "pain.008.003.02",
         2,
         {"COR1 als CORE geschrieben (COR1 gibt es seit November 2017 nicht mehr)",
          "Termin in der Vergangenheit auf den frühesten möglichen Tag gelegt"},
         {"<Cd>CORE</Cd>", "<SeqTp>FRST</SeqTp>", "<Id>SMNDA</Id>", "<AmdmntInd>true</AmdmntInd>",
          "<DtOfSgntr>2024-12-01</DtOfSgntr>", "<MndtId>M-18</MndtId>", "<Id>DE98ZZZ09999999999</Id>"},
         {"COR1", "2025-01-10"}},
        {"pretty-tabs.pain.001.002.03.xml",
         "pain.001.002.03",
         1,
         {"Termin in der Vergangenheit auf den frühesten möglichen Tag gelegt"},
         {"<InstdAmt Ccy=\"EUR\">19.90</InstdAmt>", "<EndToEndId>NOTPROVIDED</EndToEndId>", "<BICFI>ABNANL2A</BICFI>",
          "<IBAN>NL91ABNA0417164300</IBAN>", "<Dt>2025-04-17</Dt>"},
         {"1999-01-01"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        int exitCode = -1;
        std::string messages;
        // Each file is converted on its own with --check, into a folder of its own.
        const nlohmann::json result = Convert({data + c.file, "--check"}, exitCode, &messages);
        ASSERT_EQ(exitCode, 0) << messages;
        ASSERT_EQ(result["files"].size(), 1u);
        const std::string path = result["files"][0];
        ExpectTakenByTheBanks(path);
        const std::string text = ReadFileText(path);
        for (const std::string& part : c.written)
            EXPECT_NE(text.find(part), std::string::npos) << part;
        for (const std::string& part : c.absent)
            EXPECT_EQ(text.find(part), std::string::npos) << part;
        // at(0) throws if the report lists no pain file, ending the case instead of reading a
        // null.
        const nlohmann::json& report = result["painFiles"].at(0);
        EXPECT_EQ(report["schema"], c.schema);
        EXPECT_EQ(report["carried"], c.carried);
        for (const std::string& change : c.changes)
            EXPECT_TRUE(report["changes"].contains(change)) << change << "\n" << report["changes"].dump();
        // The report in words names the old ids and the kinds of change.
        EXPECT_NE(messages.find("Bisherige MsgId: " + report["oldMsgIds"][0].get<std::string>()), std::string::npos)
            << messages;
        EXPECT_NE(messages.find("Geändert ("), std::string::npos) << messages;
    }
}

namespace {

// A pain.008.001.02 document of three debits, one element per line; each knob changes the second
// debit or the file as a whole. The sums are those of the amounts unless given.
struct DebitDocument {
    // With no knob changed the document is a valid one: three debits of 10.00, 20.00 and 30.00 EUR
    // in one block, each with mandate and signature date.
    std::string space = "urn:iso:std:iso:20022:tech:xsd:pain.008.001.02";
    std::string amount2 = "20.00";
    std::string currency2 = "EUR";
    std::string iban2 = "DE02120300000000202051";
    std::string creditorId2;            // a creditor identifier of the debit's own
    bool signature2 = true;
    std::string blockSum;               // empty: the sum
    std::string groupCount = "3";
    std::string purpose2;               // Purp/Cd of the second debit
    std::string encoding = "UTF-8";     // as the XML declaration names it

    // Text builds the document line by line. The group control sum is always the sum of the three
    // amounts; only the block control sum and the group count can be set to disagree.
    std::string Text() const
    {
        const std::string amounts[] = {"10.00", amount2, "30.00"};
        long long cents = 0;
        for (const std::string& amount : amounts)
            cents += std::llround(std::stod(amount) * 100);
        // 6000 cents is written "60.00". The zero pad covers remainders below ten, so 4005 would
        // give "40.05".
        const std::string sum = std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") +
                                std::to_string(cents % 100);
        std::string text = "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n<Document xmlns=\"" + space +
                           "\">\n<CstmrDrctDbtInitn>\n<GrpHdr>\n<MsgId>ALT-1</MsgId>\n"
                           "<CreDtTm>2025-04-16T08:00:00</CreDtTm>\n<NbOfTxs>" + groupCount +
                           "</NbOfTxs>\n<CtrlSum>" + sum + "</CtrlSum>\n<InitgPty>\n<Nm>Verein</Nm>\n</InitgPty>\n"
                           "</GrpHdr>\n<PmtInf>\n<PmtInfId>ALT-B</PmtInfId>\n<PmtMtd>DD</PmtMtd>\n<NbOfTxs>3</NbOfTxs>\n"
                           "<CtrlSum>" + (blockSum.empty() ? sum : blockSum) + "</CtrlSum>\n<PmtTpInf>\n<SvcLvl>\n"
                           "<Cd>SEPA</Cd>\n</SvcLvl>\n<LclInstrm>\n<Cd>CORE</Cd>\n</LclInstrm>\n<SeqTp>RCUR</SeqTp>\n"
                           "</PmtTpInf>\n<ReqdColltnDt>2025-05-05</ReqdColltnDt>\n<Cdtr>\n<Nm>Verein</Nm>\n</Cdtr>\n"
                           "<CdtrAcct>\n<Id>\n<IBAN>DE89370400440532013000</IBAN>\n</Id>\n</CdtrAcct>\n<CdtrAgt>\n"
                           "<FinInstnId>\n<BIC>COBADEFFXXX</BIC>\n</FinInstnId>\n</CdtrAgt>\n<ChrgBr>SLEV</ChrgBr>\n"
                           "<CdtrSchmeId>\n<Id>\n<PrvtId>\n<Othr>\n<Id>" + std::string(kCreditorId) +
                           "</Id>\n<SchmeNm>\n<Prtry>SEPA</Prtry>\n</SchmeNm>\n</Othr>\n</PrvtId>\n</Id>\n"
                           "</CdtrSchmeId>\n";
        // Only the second debit takes iban2; the first and third IBANs and all three BICs are
        // fixed.
        const std::string ibans[] = {"DE12500105170648489890", iban2, "DE89370400440532013000"};
        const std::string bics[] = {"INGDDEFFXXX", "BYLADEM1001", "COBADEFFXXX"};
        for (int i = 0; i < 3; ++i) {
            const bool second = i == 1;
            text += "<DrctDbtTxInf>\n<PmtId>\n<EndToEndId>E2E-" + std::to_string(i + 1) +
                    "</EndToEndId>\n</PmtId>\n<InstdAmt Ccy=\"" + (second ? currency2 : "EUR") + "\">" + amounts[i] +
                    "</InstdAmt>\n<DrctDbtTx>\n<MndtRltdInf>\n<MndtId>M-" + std::to_string(i + 1) + "</MndtId>\n" +
                    (second && !signature2 ? "" : "<DtOfSgntr>2024-01-15</DtOfSgntr>\n") +
                    "</MndtRltdInf>\n";
            // A creditor identifier of its own is written inside the second debit's DrctDbtTx only
            // when creditorId2 is set.
            if (second && !creditorId2.empty())
                text += "<CdtrSchmeId>\n<Id>\n<PrvtId>\n<Othr>\n<Id>" + creditorId2 +
                        "</Id>\n<SchmeNm>\n<Prtry>SEPA</Prtry>\n</SchmeNm>\n</Othr>\n</PrvtId>\n</Id>\n</CdtrSchmeId>\n";
            text += "</DrctDbtTx>\n<DbtrAgt>\n<FinInstnId>\n<BIC>" + bics[i] + "</BIC>\n</FinInstnId>\n</DbtrAgt>\n"
                    "<Dbtr>\n<Nm>Mitglied " + std::to_string(i + 1) + "</Nm>\n</Dbtr>\n<DbtrAcct>\n<Id>\n<IBAN>" +
                    (second ? iban2 : ibans[i]) + "</IBAN>\n</Id>\n</DbtrAcct>\n" +
                    (second && !purpose2.empty() ? "<Purp>\n<Cd>" + purpose2 + "</Cd>\n</Purp>\n" : "") +
                    "</DrctDbtTxInf>\n";
        }
        return text + "</PmtInf>\n</CstmrDrctDbtInitn>\n</Document>\n";
    }
};

// The line the second debit starts on.
int SecondDebitLine(const std::string& text)
{
    // The second search starts one past the first match, so it finds the second debit. The number
    // of newlines before it plus one gives its 1-based line.
    const std::size_t at = text.find("<DrctDbtTxInf>", text.find("<DrctDbtTxInf>") + 1);
    return static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 1;
}

}  // namespace

TEST_F(PainUpgrade, RefusalsNameFileLinePaymentAndReason)
{
    // Payment: only the second debit is dropped and the rest is written. Run: the run stops with
    // no file. File: the whole input is refused and nothing is written.
    enum class Refused { Payment, Run, File };
    struct Case {
        const char* what;
        DebitDocument document;
        Refused refused;
        std::string reason;   // part of the message
    };
    // Each case starts from the default document and applies one change, so every refusal has a
    // single cause.
    auto with = [](auto change) {
        DebitDocument document;
        change(document);
        return document;
    };
    const std::vector<Case> kCases = {
        {"amount of 0.00", with([](DebitDocument& d) { d.amount2 = "0.00"; }), Refused::Payment,
         "Zahlungen über 0,00 EUR nehmen die Banken nicht an"},
        {"another currency", with([](DebitDocument& d) { d.currency2 = "CHF"; }), Refused::Payment,
         "die Währung ist CHF"},
        {"IBAN with wrong check digits", with([](DebitDocument& d) { d.iban2 = "DE03120300000000202051"; }),
         Refused::Payment, "die IBAN DE03120300000000202051 ist ungültig"},
        {"creditor id with wrong check digits", with([](DebitDocument& d) { d.creditorId2 = "DE97ZZZ09999999999"; }),
         Refused::Payment, "die Gläubiger-ID DE97ZZZ09999999999 ist ungültig"},
        {"mandate without signature date", with([](DebitDocument& d) { d.signature2 = false; }), Refused::Run,
         "es fehlt Signaturdatum"},
        {"control sum of the block", with([](DebitDocument& d) { d.blockSum = "70.00"; }), Refused::File,
         "Die Kontrollsumme des Blocks ALT-B (CtrlSum 70.00) stimmt nicht mit der Summe seiner Zahlungen (60.00)"},
        {"count of the message", with([](DebitDocument& d) { d.groupCount = "4"; }), Refused::File,
         "Die Anzahl der Nachricht ALT-1 (NbOfTxs 4) stimmt nicht mit ihren 3 Zahlungen überein"},
        {"purpose code longer than four letters", with([](DebitDocument& d) { d.purpose2 = "SALARY"; }),
         Refused::Payment, "der Zweckcode (Purp) SALARY ist ungültig"},
        {"encoding other than UTF-8", with([](DebitDocument& d) { d.encoding = "ISO-8859-1"; }), Refused::File,
         "Die Datei ist als ISO-8859-1 kodiert"},
        {"Swiss variant",
         with([](DebitDocument& d) { d.space = "http://www.six-interbank-clearing.com/de/pain.008.001.02.ch.03.xsd"; }),
         Refused::File, "Schweizer pain-Dateien"},
        {"Austrian variant", with([](DebitDocument& d) { d.space = "ISO:pain.008.001.02:APC:STUZZA:payments:003"; }),
         Refused::File, "Österreichische pain-Dateien"},
        {"unknown version", with([](DebitDocument& d) { d.space = "urn:iso:std:iso:20022:tech:xsd:pain.008.001.10"; }),
         Refused::File, "Unbekannte pain-Version"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string text = c.document.Text();
        // Every case writes to the same alt.xml, overwriting the previous case's document; Convert
        // gives each run a fresh output folder.
        const std::string path = Input("alt.xml", text);
        int exitCode = -1;
        std::string messages;
        const nlohmann::json result = Convert({path, "--again"}, exitCode, &messages);
        // All three kinds of refusal end the run with exit code 1.
        EXPECT_EQ(exitCode, 1);
        EXPECT_NE(messages.find(c.reason), std::string::npos) << messages;
        if (c.refused == Refused::Run) {   // the mandate data step names the debit by number, name and IBAN
            EXPECT_NE(messages.find("Mitglied 2, DE02120300000000202051, 20.00 EUR"), std::string::npos) << messages;
            EXPECT_TRUE(result["files"].empty());
            continue;
        }
        // Refusals of a payment or of the whole file name the input's path in the messages.
        EXPECT_NE(messages.find(path), std::string::npos) << messages;
        if (c.refused == Refused::File) {
            EXPECT_TRUE(result["files"].empty());
            continue;
        }
        // The others are written; the refused one is named with its line and reference.
        EXPECT_NE(messages.find(path + ", Zeile " + std::to_string(SecondDebitLine(text)) + ", Zahlung E2E-2"),
                  std::string::npos)
            << messages;
        ASSERT_EQ(result["files"].size(), 1u);
        const std::string written = ReadFileText(result["files"][0]);
        EXPECT_NE(written.find("E2E-1"), std::string::npos);
        EXPECT_EQ(written.find("E2E-2"), std::string::npos);
        EXPECT_NE(written.find("E2E-3"), std::string::npos);
        // Exactly one payment, the second, is counted as left out.
        EXPECT_EQ(result["paymentsLeftOut"], 1);
        const nlohmann::json& payments = result["painFiles"].at(0)["payments"];
        ASSERT_EQ(payments.size(), 3u);
        EXPECT_EQ(payments[0]["status"], "written");
        EXPECT_EQ(payments[1]["status"], "refused");
        EXPECT_NE(payments[1]["reason"].get<std::string>().find(c.reason), std::string::npos);
        // The reported line must be the one SecondDebitLine counts in the text that was written.
        EXPECT_EQ(payments[1]["line"], SecondDebitLine(text));
        EXPECT_EQ(payments[2]["status"], "written");
    }
}

TEST_F(PainUpgrade, MandateDataTableSuppliesAMissingSignatureDate)
{
    DebitDocument document;
    document.signature2 = false;
    const std::string path = Input("alt.xml", document.Text());
    int exitCode = -1;
    std::string messages;
    // Exporting the mandate data succeeds although a signature date is missing, so the table can
    // be filled in.
    Convert({path, "--export-mandate-data", dir.File("mandate.csv")}, exitCode, &messages);
    ASSERT_EQ(exitCode, 0) << messages;
    std::string table = ReadFileText(dir.File("mandate.csv"));
    // The second row lacks the date: the table gives it.
    const std::size_t row = table.find("M-2;");
    ASSERT_NE(row, std::string::npos) << table;
    // The first empty field after the M-2 row is taken to be the missing signature date and filled
    // in.
    const std::size_t empty = table.find(";;", row);
    ASSERT_NE(empty, std::string::npos) << table;
    table.replace(empty, 2, ";15.01.2024;");
    Input("mandate.csv", table);
    // The filled table is read back with --mandate-data and supplies the date the document lacks.
    const nlohmann::json result = Convert({path, "--mandate-data", dir.File("mandate.csv")}, exitCode, &messages);
    ASSERT_EQ(exitCode, 0) << messages;
    ASSERT_EQ(result["files"].size(), 1u);
    const std::string written = ReadFileText(result["files"][0]);
    // All three debits must now carry the same signature date: two from the document, one from the
    // table.
    EXPECT_EQ(CountOf(written, "<DtOfSgntr>2024-01-15</DtOfSgntr>"), 3) << written;
}
