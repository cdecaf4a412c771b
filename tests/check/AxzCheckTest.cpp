// check on foreign-payment (AXZ) documents: every document our writer makes of a DTAZV file with
// payments of every kind is taken without a finding, and each rule for foreign payments refuses
// that document with one change.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "check/CheckRules.h"
#include "check/PainCheck.h"
#include "dta/DateTime.h"
#include "support/TestSupport.h"
#include "testdata/DtaTestFileWriter.h"
#include "CheckTestFiles.h"

namespace {

namespace fs = std::filesystem;

struct Converted {
    std::string sepa;   // empty when the run wrote none
    std::string axz;
};

// Converts the mixed DTAZV file of this size and seed with the command-line program.
Converted ConvertMixed(int payments, int seed)
{
    TempDir dir;
    dir.Write("mixed.dtazv", BuildDtazvFile(MixedDtazvFile(payments, seed)));
    const CliResult result = RunCli({"convert", dir.File("mixed.dtazv"), "-o", dir.File("out"), "--now",
                                     "2026-11-17T09:30:00"},
                                    "", ConversionEnvironment(dir));
    Converted converted;
    const fs::path out = dir.Path() / "out";
    if (fs::exists(out / "DTA00001.xml"))
        converted.sepa = ReadFileText((out / "DTA00001.xml").string());
    if (fs::exists(out / "AXZ00001.xml"))
        converted.axz = ReadFileText((out / "AXZ00001.xml").string());
    EXPECT_FALSE(converted.axz.empty()) << result.err;
    return converted;
}

std::vector<CheckFinding> Check(const std::string& xml)
{
    // The schemas must be there: without them the check finds "Kein Schema" and the tests fail.
    EXPECT_TRUE(fs::is_regular_file(fs::path(SchemaDir()) / "pain.001.001.09.xsd")) << SchemaDir();
    CPainChecker checker(SchemaDir(), DateTime(2026, 11, 17));
    EXPECT_EQ(checker.CheckText("AXZ00001.xml", xml), 1);
    return checker.Findings();
}

std::string Errors(const std::vector<CheckFinding>& findings)
{
    std::string text;
    for (const CheckFinding& finding : findings)
        if (finding.kind == CheckFinding::Kind::Error)
            text += FindingText(finding) + "\n";
    return text;
}

const Converted& Mixed()
{
    static const Converted converted = ConvertMixed(24, 0);
    return converted;
}

TEST(AxzCheck, EveryDocumentOfOurWriterChecksClean)
{
    for (const auto& [payments, seed] : std::vector<std::pair<int, int>>{{8, 0}, {24, 0}, {24, 1}, {40, 3}, {17, 6}}) {
        SCOPED_TRACE(std::to_string(payments) + " payments, seed " + std::to_string(seed));
        const Converted converted = ConvertMixed(payments, seed);
        ASSERT_FALSE(converted.axz.empty());
        const std::vector<CheckFinding> findings = Check(converted.axz);
        EXPECT_TRUE(findings.empty()) << Describe(findings);
        // The SEPA file beside it is still held to the SEPA rules, and passes them.
        ASSERT_FALSE(converted.sepa.empty());
        EXPECT_EQ(Errors(Check(converted.sepa)), "");
    }
}

// The same document is a SEPA one when its payments are: the SEPA rules refuse what it has of a
// foreign payment.
TEST(AxzCheck, SepaDocumentKeepsTheSepaRules)
{
    const std::string sepa = Mixed().sepa;
    ASSERT_FALSE(sepa.empty());
    const std::string withShar = Replaced(sepa, "<ChrgBr>SLEV</ChrgBr>", "<ChrgBr>SHAR</ChrgBr>");
    EXPECT_NE(Errors(Check(withShar)).find("Die Entgeltregelung SHAR ist nicht erlaubt; verlangt wird SLEV."),
              std::string::npos)
        << Describe(Check(withShar));
}

// The text without the first element named name after the text after, with the blanks before it.
std::string Without(const std::string& text, const std::string& after, const std::string& name);

// A block in euro without service level SEPA and with other charges than SLEV is a foreign payment
// (say, euro to Switzerland with all charges to the orderer): the foreign rules look at it.
TEST(AxzCheck, EuroBlockWithoutSepaServiceLevelIsAForeignPayment)
{
    const std::string sepa = Mixed().sepa;
    ASSERT_FALSE(sepa.empty());
    const std::string euro = Without(Replaced(sepa, "<ChrgBr>SLEV</ChrgBr>", "<ChrgBr>DEBT</ChrgBr>"), "<PmtInf>",
                                     "PmtTpInf");
    const std::vector<CheckFinding> findings = Check(euro);
    const std::string errors = Errors(findings);
    EXPECT_NE(errors.find("Auslandszahlungen verlangen sie."), std::string::npos) << Describe(findings);
    EXPECT_EQ(errors.find("verlangt wird SLEV"), std::string::npos) << errors;
    // With the service level back, the block is a SEPA one whose charges are wrong.
    const std::string withLevel = Replaced(sepa, "<ChrgBr>SLEV</ChrgBr>", "<ChrgBr>DEBT</ChrgBr>");
    EXPECT_NE(Errors(Check(withLevel)).find("Die Entgeltregelung DEBT ist nicht erlaubt; verlangt wird SLEV."),
              std::string::npos);
}

// The text with the content of the first element opened by open (up to the next '<') set to value.
std::string WithValue(const std::string& text, const std::string& open, const std::string& value)
{
    std::string changed = text;
    const std::size_t at = changed.find(open);
    EXPECT_NE(at, std::string::npos) << open;
    if (at == std::string::npos)
        return changed;
    const std::size_t start = at + open.size();
    changed.replace(start, changed.find('<', start) - start, value);
    return changed;
}

// The text without the first element named name after the text after, with the blanks before it.
std::string Without(const std::string& text, const std::string& after, const std::string& name)
{
    std::string changed = text;
    const std::size_t from = changed.find(after);
    const std::size_t open = from == std::string::npos ? from : changed.find("<" + name + ">", from);
    const std::size_t close = open == std::string::npos ? open : changed.find("</" + name + ">", open);
    EXPECT_NE(close, std::string::npos) << after << " " << name;
    if (close == std::string::npos)
        return changed;
    std::size_t begin = open;
    while (begin > 0 && (changed[begin - 1] == ' ' || changed[begin - 1] == '\n'))
        --begin;
    changed.erase(begin, close + name.size() + 3 - begin);
    return changed;
}

struct RefusedCase {
    const char* rule;        // the rule's name in the table; empty for the totals
    std::string xml;         // our writer's document with one change
    const char* expect;      // part of the German message
};

std::vector<RefusedCase> RefusedCases()
{
    const std::string axz = Mixed().axz;
    const std::string kHold = "<Cd>PHOB</Cd>\n     <InstrInf>TEL 0081312345678</InstrInf>\n    </InstrForCdtrAgt>";
    return {
        {"foreign-amount", WithValue(axz, "<InstdAmt Ccy=\"JPY\">", "73745.5"),
         "JPY ist nicht erlaubt: JPY hat keine Nachkommastellen (ISO 4217)."},
        {"foreign-amount", WithValue(axz, "<InstdAmt Ccy=\"USD\">", "10.505"),
         "Der Betrag 10.505 USD ist nicht erlaubt: USD hat 2 Nachkommastellen (ISO 4217)."},
        {"foreign-amount", WithValue(axz, "<InstdAmt Ccy=\"USD\">", "0.00"),
         "Der Betrag 0.00 USD ist nicht erlaubt: Er muss größer als null sein."},
        {"foreign-amount", Replaced(axz, "<InstdAmt Ccy=\"USD\">", "<InstdAmt Ccy=\"XYZ\">"),
         "XYZ ist keine Währung nach ISO 4217."},
        {"foreign-amount", WithValue(axz, "<Amt Ccy=\"EUR\">", "100.001"),
         "EUR ist nicht erlaubt: EUR hat 2 Nachkommastellen (ISO 4217)."},
        {"equivalent-amount-currency", Replaced(axz, "<Amt Ccy=\"EUR\">", "<Amt Ccy=\"USD\">"),
         "Ein Euro-Gegenwert (EqvtAmt) wird in EUR angegeben, nicht in USD."},
        {"foreign-charge-bearer", Replaced(axz, "<ChrgBr>SHAR</ChrgBr>", "<ChrgBr>SLEV</ChrgBr>"),
         "Die Entgeltregelung SLEV ist für Auslandszahlungen nicht vorgesehen; verlangt wird SHAR, DEBT oder CRED."},
        {"address-town", Without(axz, "<Nm>YAMADA SHOJI KK</Nm>", "TwnNm"), "Der Anschrift fehlt der Ort (TwnNm)"},
        {"address-country", Without(axz, "<Nm>STATE BANK OF INDIA</Nm>", "Ctry"),
         "Der Anschrift fehlt das Land (Ctry)."},
        {"address-lines",
         Replaced(axz, "<AdrLine>100 MAIN STREET</AdrLine>",
                  "<AdrLine>100 MAIN STREET</AdrLine><AdrLine>SUITE 5</AdrLine><AdrLine>3RD FLOOR</AdrLine>"),
         "Eine Anschrift hat höchstens zwei Adresszeilen (AdrLine)."},
        {"debtor-address", Without(axz, "<Dbtr>", "PstlAdr"),
         "Die Anschrift des Auftraggebers (Dbtr/PstlAdr) fehlt; Auslandszahlungen verlangen sie."},
        {"creditor-address", Without(axz, "<Cdtr>", "PstlAdr"),
         "Die Anschrift des Zahlungsempfängers (Cdtr/PstlAdr) fehlt; Auslandszahlungen verlangen sie."},
        {"creditor-agent-address", Without(axz, "<Nm>STATE BANK OF INDIA</Nm>", "PstlAdr"),
         "Die Bank des Zahlungsempfängers hat weder BIC (BICFI) noch Clearing-Kennung (ClrSysMmbId) noch eine "
         "Anschrift (PstlAdr)."},
        {"creditor-agent-name", Without(axz, "<FinInstnId>\n      <Nm>STATE", "Nm"),
         "Die Bank des Zahlungsempfängers hat weder BIC (BICFI) noch Clearing-Kennung (ClrSysMmbId) noch einen "
         "Namen (Nm)."},
        {"debtor-agent",
         Replaced(axz, "<DbtrAgt>\n    <FinInstnId>\n     <BICFI>COBADEFFXXX</BICFI>",
                  "<DbtrAgt>\n    <FinInstnId>\n     <Nm>COMMERZBANK</Nm>"),
         "Die Bank des Auftraggebers ist weder mit BIC (BICFI) noch mit Clearing-Kennung (ClrSysMmbId) noch mit "
         "Othr/Id NOTPROVIDED angegeben."},
        {"two-creditor-agent-instructions",
         Replaced(axz, kHold, kHold + "\n    <InstrForCdtrAgt>\n     <Cd>TELB</Cd>\n    </InstrForCdtrAgt>"),
         "Höchstens zwei Weisungen an die Bank des Zahlungsempfängers (InstrForCdtrAgt) kommen im Ausland an."},
        {"creditor-name", Without(axz, "<Cdtr>", "Nm"), "Der Name des Zahlungsempfängers (Nm) fehlt."},
        {"iban-check-digits", Replaced(axz, "CH9300762011623852957", "CH9400762011623852957"),
         "IBAN CH9400762011623852957 ist ungültig"},
        {"end-to-end-id-characters",
         Replaced(axz, "<EndToEndId>NOTPROVIDED</EndToEndId>", "<EndToEndId>NOT_PROVIDED</EndToEndId>"),
         "Die Ende-zu-Ende-Referenz enthält das Zeichen \"_\""},
        {"", Replaced(axz, "<Ustrd>RECHNUNG", "<Ustrd>RÄCHNUNG"), "gehört nicht zum SWIFT-Zeichensatz"},
        {"", WithValue(axz, "<NbOfTxs>", "99"), "Nachricht: NbOfTxs nennt 99 Transaktionen"},
        {"", WithValue(axz, "<CtrlSum>", "1.00"), "Nachricht: CtrlSum nennt 1.00, die Beträge ergeben"},
    };
}

TEST(AxzCheck, EachRuleRefusesOneChange)
{
    ASSERT_FALSE(Mixed().axz.empty());
    for (const RefusedCase& c : RefusedCases()) {
        SCOPED_TRACE(std::string(c.rule) + ": " + c.expect);
        const std::vector<CheckFinding> findings = Check(c.xml);
        const std::string errors = Errors(findings);
        EXPECT_NE(errors.find(c.expect), std::string::npos) << Describe(findings);
        // One change, one kind of complaint: the document is still taken as a foreign payment.
        EXPECT_EQ(errors.find("SEPA-Zahlungen"), std::string::npos) << errors;
    }
}

// Every rule that holds only for foreign payments has a refused case above (the rules they share
// with SEPA documents have theirs in CheckRulesTest).
TEST(AxzCheck, EveryForeignRuleHasARefusedCase)
{
    const std::vector<RefusedCase> cases = RefusedCases();
    for (const CCheckRule& rule : CheckRules()) {
        if (rule.scope != rule_scope::kForeign)
            continue;
        SCOPED_TRACE(rule.name);
        EXPECT_TRUE(std::any_of(cases.begin(), cases.end(),
                                [&](const RefusedCase& c) { return std::string(c.rule) == rule.name; }));
    }
}

}  // namespace
