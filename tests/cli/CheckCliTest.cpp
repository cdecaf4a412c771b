/*
 * Runs the check, convert and bank-data commands against golden XML files and generated DTAUS
 * input, each test in its own settings directory. check reports each file as fine or faulty and
 * lists findings with file, line and path, as text or JSON. A pinned --now decides whether an old
 * format version is still taken. convert can check what it wrote and reports deleted or unknown
 * bank codes. bank-data import, status and remove replace and restore the bank data that the bank
 * and iban commands answer from.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "bank/ImportedBankData.h"
#include "support/TestSupport.h"
#include "testdata/DtaTestFileWriter.h"

namespace {

// Reads a reference file under tests/sepa/data; ORBELIN_SOURCE_DIR must name the root of the
// source tree.
std::string Golden(const std::string& name)
{
    return ReadFileText(std::string(ORBELIN_SOURCE_DIR) + "/tests/sepa/data/" + name);
}

class CheckCli : public ::testing::Test {
protected:
    CliResult Run(std::vector<std::string> arguments) { return RunCli(arguments, "", environment); }

    TempDir dir;
    // Members are initialized in declaration order, so dir must stay above environment, which
    // reads its path. Pointing the settings directory at dir keeps an imported BANKDATEN.TXT
    // inside the test's own temp dir.
    std::vector<std::string> environment{"ORBELIN_SETTINGS_DIR=" + dir.Path().string()};
};

}  // namespace

TEST_F(CheckCli, ReportsProblemsWithLinesAndExitCodes)
{
    dir.Write("good.xml", Golden("credit_12.xml"));
    std::string old = Golden("debit_10.xml");   // a message id of its own: ids are compared across files
    // 19 is the length of the old message id, so only the id changes and its closing tag stays
    // intact.
    old.replace(old.find("DTCV202401310930001</MsgId>"), 19, "DTCV202401310930009");
    dir.Write("old.xml", old);
    std::string broken = Golden("debit_12.xml");
    // 25 is the length of the whole CtrlSum element, replaced by one of equal length whose sum no
    // longer matches the amounts.
    broken.replace(broken.find("<CtrlSum>150.00</CtrlSum>"), 25, "<CtrlSum>150.01</CtrlSum>");
    dir.Write("broken.xml", broken);

    // 3.0-3.6 are taken until 14.11.2026; from the day after, a file of them is refused.
    CliResult before = Run({"check", "--now", "2026-11-14T23:59:59", dir.File("good.xml"), dir.File("old.xml")});
    EXPECT_EQ(before.exitCode, 0) << before.err;
    EXPECT_EQ(before.out, dir.File("good.xml") + ": in Ordnung (1 Nachricht, 0 Fehler, 0 Warnungen)\n" +
                              dir.File("old.xml") + ": in Ordnung (1 Nachricht, 0 Fehler, 0 Warnungen)\n");
    CliResult after = Run({"check", "--now", "2026-11-15T00:00:00", dir.File("old.xml")});
    EXPECT_EQ(after.exitCode, 1) << after.err;
    EXPECT_EQ(after.out, dir.File("old.xml") + ": fehlerhaft (1 Nachricht, 1 Fehler, 0 Warnungen)\n");
    EXPECT_EQ(after.err, dir.File("old.xml") + ", Zeile 2, /Document: Fehler: pain.008.001.02 (Anlage 3 Version "
                                               "3.0-3.6) nehmen deutsche Banken seit dem 15.11.2026 nicht mehr an. "
                                               "Bitte Version 3.7 (pain.008.001.08) verwenden.\n");
    // A --now with a date but no time part is a usage error, exit 2.
    EXPECT_EQ(Run({"check", "--now", "2026-11-15", dir.File("old.xml")}).exitCode, 2);

    CliResult found = Run({"check", "--json", dir.File("broken.xml")});
    EXPECT_EQ(found.exitCode, 1) << found.err;
    nlohmann::json report = nlohmann::json::parse(found.out);
    EXPECT_EQ(report["ok"], false);
    EXPECT_EQ(report["files"][0]["errors"], 1);
    ASSERT_EQ(report["problems"].size(), 1u);
    // The single finding carries the line of the CtrlSum element and its full path from the root.
    EXPECT_EQ(report["problems"][0]["line"], 8);
    EXPECT_EQ(report["problems"][0]["path"], "/Document/CstmrDrctDbtInitn/GrpHdr/CtrlSum");
    EXPECT_EQ(report["problems"][0]["severity"], "error");
    EXPECT_EQ(report["problems"][0]["message"], "Nachricht: CtrlSum nennt 150.01, die Beträge ergeben 150.00.");
    // problemsNotListed appears only when the list of findings was cut.
    EXPECT_FALSE(report.contains("problemsNotListed"));

    // A file that is not there is a finding of its own, named with the file; the others are checked.
    CliResult missing = Run({"check", dir.File("missing.xml"), dir.File("good.xml")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find(dir.File("missing.xml") + ": Fehler: Die Datei gibt es nicht."), std::string::npos)
        << missing.err;
    EXPECT_NE(missing.out.find(dir.File("good.xml") + ": in Ordnung"), std::string::npos) << missing.out;
}

// A file with a fault in every payment: the list stops after 50 and says how many are left out.
TEST_F(CheckCli, LongListsAreCutAfterFifty)
{
    std::string text = Golden("credit_12.xml");
    // end is searched from begin + 1 so the match at begin is skipped. The substring is then
    // exactly the first payment block, which needs a second payment after it.
    const std::size_t begin = text.find("      <CdtTrfTxInf>");
    const std::size_t end = text.find("      <CdtTrfTxInf>", begin + 1);
    std::string payment = text.substr(begin, end - begin);
    // 22 is the length of the IBAN. Changing one check digit makes every copy of the payment a
    // finding.
    payment.replace(payment.find("DE02120300000000202051"), 22, "DE03120300000000202051");   // wrong check digits
    std::string payments;
    for (int i = 0; i < 70; ++i)
        payments += payment;
    // The 70 copies go in before the first payment; the original payments follow them unchanged.
    text.insert(begin, payments);
    dir.Write("many.xml", text);

    CliResult listed = Run({"check", dir.File("many.xml")});
    EXPECT_EQ(listed.exitCode, 1);
    std::vector<std::string> lines;
    // Splits stderr at each newline; a trailing piece without one would not be counted.
    for (std::size_t at = 0, next; (next = listed.err.find('\n', at)) != std::string::npos; at = next + 1)
        lines.push_back(listed.err.substr(at, next - at));
    // 50 findings plus the closing note give 51 lines, so lines[49] is the last listed finding.
    ASSERT_EQ(lines.size(), 51u) << listed.err;
    EXPECT_NE(lines[49].find("IBAN DE03120300000000202051 ist ungültig"), std::string::npos) << lines[49];

    CliResult json = Run({"check", "--json", dir.File("many.xml")});
    nlohmann::json report = nlohmann::json::parse(json.out);
    ASSERT_EQ(report["problems"].size(), 50u);
    const int all = report["files"][0]["errors"].get<int>() + report["files"][0]["warnings"].get<int>();
    // The total counts errors and warnings and is at least the 70 copies. If it were 73,
    // problemsNotListed would be 23 and the note would read "… und 23 weitere Meldungen.", the
    // same in text and JSON.
    EXPECT_GE(all, 70);
    EXPECT_EQ(report["problemsNotListed"], all - 50);
    const std::string note = "… und " + std::to_string(all - 50) + " weitere Meldungen.";
    EXPECT_EQ(report["note"], note);
    EXPECT_EQ(lines[50], note);
}

TEST_F(CheckCli, ConvertChecksWhatItWrote)
{
    dir.Write("credit.dta", BuildDtausFile({SampleDtausLogicalFile("GK", 3, 1)}));
    std::filesystem::create_directories(dir.File("out"));
    CliResult converted = Run({"convert", dir.File("credit.dta"), "-o", dir.File("out"), "--check", "--json"});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    nlohmann::json report = nlohmann::json::parse(converted.out);
    ASSERT_EQ(report["files"].size(), 1u);
    // The path convert reported is checked again by the check command on its own.
    CliResult checked = Run({"check", report["files"][0]});
    EXPECT_EQ(checked.exitCode, 0) << checked.err;
    // The only findings are the accounts whose check digits fail, each one convert's report names.
    std::istringstream lines(checked.err);
    int warnings = 0;
    for (std::string line; std::getline(lines, line); ++warnings) {
        const std::size_t at = line.find("Warnung: Das Konto ");
        ASSERT_NE(at, std::string::npos) << line;
        EXPECT_NE(line.find("besteht die Prüfziffernprüfung"), std::string::npos) << line;
        // 19 is the length of "Warnung: Das Konto ", so the next 10 characters are the zero-padded
        // account.
        const std::string account = line.substr(at + 19, 10);
        // Leading zeros are stripped before searching, so an account padded in the warning still
        // matches convert's report.
        EXPECT_NE(converted.out.find(account.substr(account.find_first_not_of('0'))), std::string::npos)
            << account << "\n" << converted.out;
    }
    // Exactly two accounts of the sample fail their check digits.
    EXPECT_EQ(warnings, 2) << checked.err;
}

// check --bank-data compares with a Bundesbank file instead of the data in use; nothing is imported.
TEST_F(CheckCli, BankDataGivenForTheCheckAlone)
{
    dir.Write("credit.dta", BuildDtausFile({SampleDtausLogicalFile("GK", 3, 1)}));
    std::filesystem::create_directories(dir.File("out"));
    CliResult converted = Run({"convert", dir.File("credit.dta"), "-o", dir.File("out"), "--json"});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    const std::string written = nlohmann::json::parse(converted.out)["files"][0];
    // The extract holds 11 bank codes, far fewer than the built-in data, so codes used by the
    // sample are missing from it.
    const std::string cut = std::string(ORBELIN_SOURCE_DIR) + "/testdata/bankdata/blz_auszug_2023_06_05.csv";

    CliResult checked = Run({"check", written, "--bank-data", cut, "--json"});
    EXPECT_EQ(checked.exitCode, 0) << checked.err;
    nlohmann::json report = nlohmann::json::parse(checked.out);
    bool unknown = false;
    for (const auto& problem : report["problems"]) {
        EXPECT_EQ(problem["severity"], "warning");
        const std::string message = problem["message"];
        // The warning names the file given with --bank-data as the source the code is missing
        // from.
        if (message.find("Unbekannte Bankleitzahl 50010517 in IBAN DE48500105170532013000: sie ist in den Bankdaten "
                         "aus " + cut + " nicht enthalten.") != std::string::npos)
            unknown = true;
    }
    EXPECT_TRUE(unknown) << checked.out;
    // No BANKDATEN.TXT in the settings directory shows that the check imported nothing.
    EXPECT_FALSE(std::filesystem::exists(dir.File("BANKDATEN.TXT")));

    dir.Write("bad.txt", "1001001X\r\n");
    CliResult bad = Run({"check", written, "--bank-data", dir.File("bad.txt")});
    EXPECT_EQ(bad.exitCode, 1);
    // Each line must have exactly 174 characters; an 8-character line fails with its file and line
    // number.
    EXPECT_EQ(bad.err, dir.File("bad.txt") + ", Zeile 1: Der Satz hat 8 statt 174 Zeichen.\n");
}

// Without --valid-until the data hold until the day before the Bundesbank's next change date.
TEST_F(CheckCli, BankDataImportOfTheCsvDownloadWithoutDate)
{
    const std::string csv = std::string(ORBELIN_SOURCE_DIR) + "/testdata/bankdata/blz_auszug_2023_06_05.csv";
    // A file with this few codes is refused unless --force is given, and the message says so.
    CliResult refused = Run({"bank-data", "import", csv});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("enthält nur 11 Bankleitzahlen"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("(mit --force trotzdem)"), std::string::npos) << refused.err;

    CliResult imported = Run({"bank-data", "import", csv, "--force"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    // The expected end date is derived from the current time, so the text follows the day the test
    // runs.
    const std::string validUntil = DefaultBankDataValidUntil(DateTime::Now()).Format("%d.%m.%Y");
    EXPECT_NE(imported.err.find("11 Bankleitzahlen gespeichert in " + dir.File("BANKDATEN.TXT") + ", gültig bis " +
                                validUntil + "."),
              std::string::npos)
        << imported.err;
    // Counts use a dot as the thousands separator: 3.547 − 3.536 = 11, so every imported code was
    // already known and none is new.
    EXPECT_NE(imported.err.find("Änderungen gegenüber den bisherigen Bankdaten: 11 Bankleitzahlen (bisher 3.547): "
                                "0 neu, 3.536 gelöscht, 0 BICs geändert, 0 Prüfziffermethoden geändert."),
              std::string::npos)
        << imported.err;
    EXPECT_NE(imported.err.find("Gelöschte Bankleitzahlen (3.536):"), std::string::npos);
    nlohmann::json status = nlohmann::json::parse(Run({"bank-data", "status", "--json"}).out);
    EXPECT_EQ(status["inUse"], "importiert");
    EXPECT_EQ(status["importedEntries"], 11);
    // After the import, answers come from the extract, whose entry for this code names a
    // successor.
    EXPECT_EQ(nlohmann::json::parse(Run({"bank", "10060198", "--json"}).out)["successorCode"], "37060193");
}

// convert names the successor of a deleted bank code and says that newer data may know an unknown one.
TEST_F(CheckCli, ConvertNamesDeletedAndUnknownBankCodes)
{
    DtausLogicalFileRecipe recipe = SampleDtausLogicalFile("GK", 3, 1);
    recipe.orders[0].bankCode = "10060198";   // Pax-Bank Berlin, merged into Pax-Bank Köln
    recipe.orders[0].account = "1234567";
    recipe.orders[1].bankCode = "10012345";   // not in the data of June 2023
    recipe.orders[1].account = "1234567890";
    dir.Write("credit.dta", BuildDtausFile({recipe}));
    std::filesystem::create_directories(dir.File("out"));
    CliResult converted = Run({"convert", dir.File("credit.dta"), "-o", dir.File("out"), "--json"});
    // Exit 1 because the unknown code has no BIC, yet the JSON report is still written and parsed.
    EXPECT_EQ(converted.exitCode, 1) << converted.err;   // no BIC for the unknown bank code
    nlohmann::json report = nlohmann::json::parse(converted.out);
    ASSERT_EQ(report["bankCodeDeleted"].size(), 1u) << converted.out;
    EXPECT_EQ(report["bankCodeDeleted"][0]["bankCode"], "10060198");
    EXPECT_EQ(report["bankCodeDeleted"][0]["successorCode"], "37060193");
    EXPECT_EQ(report["bankCodeDeleted"][0]["successorBic"], "GENODED1PAX");
    // The IBAN is built from the successor code 37060193 and account 1234567, and its BIC equals
    // successorBic.
    EXPECT_EQ(report["bankCodeDeleted"][0]["iban"], "DE58370601930001234567");
    EXPECT_EQ(report["bankCodeDeleted"][0]["bic"], "GENODED1PAX");
    ASSERT_EQ(report["bankCodeUnknown"].size(), 1u) << converted.out;
    EXPECT_EQ(report["bankCodeUnknown"][0]["bankCode"], "10012345");
    // The report gives the data date in ISO form, while the warning text shows it day first.
    EXPECT_EQ(report["bankCodeUnknown"][0]["bankDataFrom"], "2023-06-05");
    const std::string warnings = report["warnings"].dump();
    EXPECT_NE(warnings.find("Die Bankleitzahl 10060198 ist in den Bankdaten als gelöscht gekennzeichnet; "
                            "Nachfolge-Bankleitzahl ist 37060193 (BIC GENODED1PAX). Für die Zahlung gelten IBAN "
                            "DE58370601930001234567 und BIC GENODED1PAX."),
              std::string::npos)
        << warnings;
    EXPECT_NE(warnings.find("Die Bankleitzahl 10012345 ist in den Bankdaten vom 05.06.2023 nicht enthalten. Neuere "
                            "Bankdaten laden: Info… › Bankdaten laden bzw. orbelin-cli bank-data import DATEI"),
              std::string::npos)
        << warnings;

    // Known bank codes alone: the report has neither list.
    dir.Write("sound.dta", BuildDtausFile({SampleDtausLogicalFile("GK", 2, 1)}));
    nlohmann::json sound =
        nlohmann::json::parse(Run({"convert", dir.File("sound.dta"), "-o", dir.File("out"), "--json"}).out);
    // With only known codes both keys are left out, not written as empty arrays.
    EXPECT_FALSE(sound.contains("bankCodeDeleted"));
    EXPECT_FALSE(sound.contains("bankCodeUnknown"));
}

// convert --check measures the end of a version on the run's own (pinned) day.
TEST_F(CheckCli, ConvertChecksTheVersionOnTheDayOfTheRun)
{
    dir.Write("credit.dta", BuildDtausFile({SampleDtausLogicalFile("GK", 2, 1)}));
    // Separate output directories keep the two runs from seeing each other's files.
    std::filesystem::create_directories(dir.File("before"));
    std::filesystem::create_directories(dir.File("after"));
    CliResult before = Run({"convert", dir.File("credit.dta"), "-o", dir.File("before"), "--format", "3.0", "--check",
                            "--now", "2026-11-14T10:00:00"});
    EXPECT_EQ(before.exitCode, 0) << before.err;
    CliResult after = Run({"convert", dir.File("credit.dta"), "-o", dir.File("after"), "--format", "3.0", "--check",
                           "--now", "2026-11-16T10:00:00"});
    // Only the pinned day differs between the two runs, and it alone turns the check into a
    // refusal.
    EXPECT_EQ(after.exitCode, 1) << after.err;
    EXPECT_NE(after.err.find("nehmen deutsche Banken seit dem 15.11.2026 nicht mehr an"), std::string::npos) << after.err;
}

// The small file: a changed BIC (with a branch), a withdrawn code with successor, a new IBAN rule.
TEST_F(CheckCli, ImportedBankDataChangeWhatBankAndIbanAnswer)
{
    // 10010010 gets two lines with two BICs, 12030000 names 10010010 as successor, and the last
    // line sets a further field for 37040044, after which iban refuses that code.
    const std::string newer =
        BankDataLine("10010010", "1", "Postbank Neu", "PBNKDEFF100", "24") + "\r\n" +
        BankDataLine("10010010", "2", "Postbank Neu", "PBNKDEFF200", "24") + "\r\n" +
        BankDataLine("12030000", "1", "Alte Bank", "BYLADEM1001", "00", "10010010") + "\r\n" +
        BankDataLine("37040044", "1", "Commerzbank Koeln", "COBADEFFXXX", "13", "", "005601") + "\r\n";
    dir.Write("blz.txt", newer);
    std::string broken = newer;
    broken.erase(broken.rfind("Commerzbank"), 1);
    dir.Write("broken.txt", broken);

    CliResult before = Run({"iban", "37040044", "532013000", "--json"});
    ASSERT_EQ(before.exitCode, 0) << before.err;
    EXPECT_EQ(nlohmann::json::parse(before.out)["iban"], "DE89370400440532013000");

    CliResult bad = Run({"bank-data", "import", dir.File("broken.txt"), "--valid-until", "2026-03-08"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err, dir.File("broken.txt") +
                           ", Zeile 4: Der Satz hat 173 statt 174 Zeichen. Die Bankdaten wurden nicht geändert.\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("BANKDATEN.TXT")));
    // A day-first date for --valid-until is a usage error, exit 2; the ISO form is taken.
    EXPECT_EQ(Run({"bank-data", "import", dir.File("blz.txt"), "--valid-until", "8.3.2026"}).exitCode, 2);

    CliResult imported =
        Run({"bank-data", "import", dir.File("blz.txt"), "--valid-until", "2026-03-08", "--force"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_NE(imported.err.find("3 Bankleitzahlen gespeichert"), std::string::npos) << imported.err;

    nlohmann::json status = nlohmann::json::parse(Run({"bank-data", "status", "--json"}).out);
    EXPECT_EQ(status["inUse"], "importiert");
    EXPECT_EQ(status["validUntil"], "2026-03-08");
    EXPECT_EQ(status["importedEntries"], 3);

    nlohmann::json postbank = nlohmann::json::parse(Run({"bank", "10010010", "--json"}).out);
    EXPECT_EQ(postbank["bics"], (std::vector<std::string>{"PBNKDEFF100", "PBNKDEFF200"}));
    nlohmann::json withdrawn = nlohmann::json::parse(Run({"bank", "12030000", "--json"}).out);
    EXPECT_EQ(withdrawn["successorCode"], "10010010");
    nlohmann::json forbidden = nlohmann::json::parse(Run({"iban", "37040044", "532013000", "--json"}).out);
    // After the import the same request yields an empty IBAN and a status text instead of the IBAN
    // computed before.
    EXPECT_EQ(forbidden["iban"], "");
    EXPECT_EQ(forbidden["status"], "IBAN Ermittlung nicht zugelassen");

    // remove deletes the imported data, so status and bank answer from the built-in data again.
    ASSERT_EQ(Run({"bank-data", "remove"}).exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(Run({"bank-data", "status", "--json"}).out)["inUse"], "eingebaut");
    nlohmann::json again = nlohmann::json::parse(Run({"bank", "10010010", "--json"}).out);
    EXPECT_EQ(again["bics"][0], "PBNKDEFFXXX");
}
