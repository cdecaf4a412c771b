/*
 * Runs the convert subcommand end to end and checks exit codes, stdout, stderr, JSON reports and
 * the written SEPA files. The ConvertCli fixture gives each test a temporary folder and an
 * environment from ConversionEnvironment. Its Convert() puts "convert" in front of the arguments
 * and "--again" after them, so repeated conversions of the same input are written. Local helpers
 * build the inputs. Debits makes a direct-debit recipe, and MandateFile makes mandate CSV lines
 * from the program's own BIC and IBAN lookups. EditTable rewrites an exported mandate table, and
 * DebitBlocks reduces a pain.008 to one line per payment block. Exit code 2 marks usage errors,
 * and 1 marks runs that wrote nothing or not everything.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "bank/GetBic.h"
#include "bank/GetIban.h"
#include "testdata/DtaTestFileWriter.h"
#include "support/OutputChecks.h"
#include "support/TestSupport.h"
#include "settings/BankOverrides.h"

namespace {

// Settings written by one Convert call, such as stored BICs, creditor ids, the last output folder
// and the delivery form, stay in the environment's folders for the later calls of the same test.
class ConvertCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs after dir is constructed, so every path in the environment lies in this test's own
        // temporary folder.
        environment = ConversionEnvironment(dir);
    }
    // Each call stands for the first conversion of its input: --again lets the same content be
    // written as often as the cases need (the question itself is tested in ConvertAgainCliTest).
    CliResult Convert(std::vector<std::string> arguments)
    {
        // "convert" goes first so that callers pass only its own arguments.
        arguments.insert(arguments.begin(), "convert");
        arguments.push_back("--again");
        return RunCli(arguments, "", environment);
    }
    std::string Input(const std::string& name, const std::string& content)
    {
        // Writes the content under name in the test folder and returns the full path, ready to
        // pass as a command-line argument.
        dir.Write(name, content);
        return dir.File(name);
    }

    TempDir dir;
    // NAME=value strings handed to every run; PinnedClockGivesTheSameBytes swaps its first entry
    // for one run and restores it afterwards.
    std::vector<std::string> environment;
};

// A direct-debit ("LK") recipe whose sender name matches the "MUSTER GMBH=..." form of
// --creditor-id used by the tests.
DtausLogicalFileRecipe Debits(int orders)
{
    DtausLogicalFileRecipe spec = SampleDtausLogicalFile("LK", orders, 1);
    spec.senderName = "MUSTER GMBH";
    return spec;
}

// Builds one semicolon-separated mandate line for each of the first count orders: name, BIC, IBAN,
// reference REF-i, signature date, creditor id and a last field of 1. count must not exceed
// spec.orders.size(), because the orders are indexed without a check.
std::string MandateFile(const DtausLogicalFileRecipe& spec, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        const DtausOrderRecipe& order = spec.orders[i];
        IProgress* none = nullptr;
        CBankOverrides noOverrides;
        // Leading zeros are cut before the lookups, so "0001234567" is looked up as "1234567".
        std::string account = order.account.substr(order.account.find_first_not_of('0'));
        // BIC and IBAN come from the same GetBic and GetIban the program uses, so the CSV matches
        // what convert derives for each order.
        std::string bic = GetBic(order.bankCode, account, none, noOverrides, nullptr);
        std::string iban = GetIban(order.bankCode, account, bic, noOverrides);
        text += order.name + ";" + bic + ";" + iban + ";REF-" + std::to_string(i) + ";01.02.2020;DE98ZZZ09999999999;1\n";
    }
    return text;
}

}  // namespace

TEST_F(ConvertCli, CreditTransfersEveryVersionAndForm)
{
    std::string input = Input("credit.dta", BuildDtausFile({SampleDtausLogicalFile("GK", 4, 2)}));
    // Five versions times three delivery forms gives 15 runs, each into its own temporary output
    // folder, so DTA numbering and leftovers never carry over between them.
    for (const char* format : {"2.5", "2.9", "3.0", "3.7", "3.10"}) {
        for (const char* delivery : {"fints", "container", "standard"}) {
            SCOPED_TRACE(std::string(format) + " " + delivery);
            TempDir out;
            CliResult result = Convert({input, "-o", out.Path().string(), "--format", format, "--delivery", delivery,
                                        "--batch-booking", "true", "--json", "--now", "2025-04-17T10:00:00"});
            // 3.7 and 3.10 are the versions for which the container form is refused.
            const bool current = std::string_view(format) == "3.7" || std::string_view(format) == "3.10";
            if (current && std::string_view(delivery) == "container") {
                // No container version is settled for the 2019 messages: refused, nothing written.
                EXPECT_EQ(result.exitCode, 2);
                EXPECT_NE(result.err.find("Die Lieferform Container ist mit der Version 3.7 ff. nicht möglich"),
                          std::string::npos) << result.err;
                EXPECT_TRUE(std::filesystem::is_empty(out.Path()));
                continue;
            }
            // Every other combination must succeed with exactly one file holding all 4 orders and
            // valid against its schema.
            ASSERT_EQ(result.exitCode, 0) << result.err;
            nlohmann::json report = nlohmann::json::parse(result.out);
            ASSERT_EQ(report["files"].size(), 1u);
            EXPECT_EQ(report["transactions"], 4);
            std::string path = report["files"][0];
            ExpectSchemaValid(path);
            // --batch-booking true must reach the XML in every version and form.
            EXPECT_NE(ReadFileText(path).find("<BtchBookg>true</BtchBookg>"), std::string::npos);
            // 2.5 and 2.9 are past their end on that day: written all the same, with a warning.
            const bool retired = std::string_view(format) == "2.5" || std::string_view(format) == "2.9";
            EXPECT_EQ(report["warnings"].dump().find("nicht mehr an.") != std::string::npos, retired) << result.out;
            // With --json nothing goes to stderr, warnings included; they are only in the report.
            EXPECT_TRUE(result.err.empty()) << result.err;
        }
    }
}

TEST_F(ConvertCli, PinnedClockGivesTheSameBytes)
{
    std::string input = Input("credit.dta", BuildDtausFile({SampleDtausLogicalFile("GK", 3, 1)}));
    std::vector<std::string> texts;
    // Keeps the fixture environment so it can be restored after run "b" changes it.
    const std::vector<std::string> shared = environment;
    for (const char* folder : {"a", "b"}) {
        std::filesystem::create_directories(dir.File(folder));
        // Another user (own profile): the same bytes, message ids included.
        if (std::string(folder) == "b")
            environment[0] = "XDG_CONFIG_HOME=" + dir.File("config-b");
        CliResult result = Convert({input, "-o", dir.File(folder), "--format", "3.0", "--delivery", "container",
                                    "--now", "2025-04-17T10:00:00"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // Each folder is new, so each run writes DTA00001.xml.
        EXPECT_EQ(result.out, dir.File(folder) + "/DTA00001.xml\n");
        EXPECT_NE(result.err.find("Folgende SEPA-Dateien wurden erfolgreich erzeugt:"), std::string::npos);
        // No question may be asked when stdin is empty and output is pinned.
        EXPECT_EQ(result.err.find("Sollen die"), std::string::npos);
        texts.push_back(ReadFileText(dir.File(folder) + "/DTA00001.xml"));
    }
    // Both users get byte-identical files, so nothing user-specific or time-dependent beyond --now
    // enters the output.
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_NE(texts[0].find("<MsgId>DTCV202504171000001</MsgId>"), std::string::npos);
    // Restored so that the next run belongs to the user of folder "a".
    environment = shared;
    // The folder of the last run is the default of the next; the same user's next run with the
    // same pinned clock still gets message ids of its own, which banks would not refuse.
    CliResult again = Convert({input, "--format", "3.0", "--quiet", "--now", "2025-04-17T10:00:00"});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out, dir.File("a") + "/DTA00002.xml\n");
    // --quiet silences the success summary, so stderr is empty.
    EXPECT_EQ(again.err, "");
    // The message id must differ from the first run's, even though the clock is pinned to the same
    // second.
    EXPECT_NE(ReadFileText(dir.File("a") + "/DTA00002.xml").find("<MsgId>DTCV202504171000011</MsgId>"),
              std::string::npos);
}

TEST_F(ConvertCli, UsageErrors)
{
    std::string input = Input("credit.dta", BuildDtausFile({SampleDtausLogicalFile("GK", 1, 0)}));
    const std::string existing = Input("existing.csv", "Nr;Zahlungspflichtiger;Betrag\n");
    const std::string mandates = Input("mandates.csv", "");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;   // German, on stderr
    };
    // Each case must end with exit 2 and its message on stderr. An empty message matches any
    // non-empty stderr, because find("") returns 0. 2026-02-29 fails because 2026 is no leap year,
    // and 9999-12-31 lies beyond the allowed years 1990 to 9998.
    const Case kCases[] = {
        {{input, "--format", "4.0"}, "Unbekannte Formatversion: 4.0"},
        {{input, "--format", "3.99999999999"}, "Unbekannte Formatversion: 3.99999999999"},
        {{input, "--format", "3.0", "--instrument", "COR1"}, "COR1 ist nur mit der Version 2.7/2.8/2.9"},
        {{input, "--instrument", "core"}, "Unbekannte Lastschriftart: core"},
        {{input, "--delivery", "email"}, "Unbekannte Lieferform: email"},
        {{input, "--batch-booking", "yes"}, "--batch-booking erwartet true oder false"},
        {{input, "--now", "17.04.2025"}, "--now erwartet einen Zeitpunkt"},
        {{input, "--now", "2026-1-1T1:1:1"}, "--now erwartet einen Zeitpunkt"},
        {{input, "--now", "2026-02-29T10:00:00"}, "--now erwartet einen Zeitpunkt"},
        {{input, "--creditor-id", "MUSTER GMBH=DE98 ZZZ"}, ""},
        {{dir.File("missing.dta")}, "Datei nicht gefunden"},
        {{input, "--sequence", "MONATLICH"}, "--sequence erwartet FRST, RCUR, OOFF oder FNAL: MONATLICH"},
        {{input, "--due-date", "24.04.2025"}, "--due-date erwartet ein Datum der Form JJJJ-MM-TT: 24.04.2025"},
        {{input, "--due-date", "2025-02-30"}, "--due-date erwartet ein Datum"},
        {{input, "--mandate-data", dir.File("missing.csv")}, "Datei nicht gefunden"},
        {{input, "--now", "9999-12-31T23:59:59"}, "--now liegt außerhalb des möglichen Bereichs (Jahre 1990 bis 9998)"},
        {{input, "--mandate-data", dir.File("out")}, "Keine gewöhnliche Datei"},
        {{input, "--mandate-data", "/dev/zero"}, "Keine gewöhnliche Datei"},
        {{input, "--mandates", "/dev/zero"}, "Keine gewöhnliche Datei"},
        {{input, "--export-mandate-data", existing}, "gibt es schon; sie wird nicht ersetzt"},
        {{input, "--export-mandate-data", input, "--force"}, "würde die Eingabedatei " + input},
        {{input, "--mandates", mandates, "--export-mandate-data", mandates, "--force"}, "würde die Eingabedatei"},
        {{input, "--mandate-data", existing, "--export-mandate-data", existing, "--force"}, "würde die Eingabedatei"},
        {{}, ""},
    };
    for (const auto& c : kCases) {
        std::vector<std::string> arguments = c.arguments;
        // The empty case gets no -o, so convert runs with no arguments of its own apart from
        // --again.
        if (!arguments.empty())
            arguments.insert(arguments.end(), {"-o", dir.File("out")});
        CliResult result = Convert(arguments);
        SCOPED_TRACE(result.err);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_FALSE(result.err.empty());
        EXPECT_NE(result.err.find(c.message), std::string::npos);
    }
    // After all cases the output folder is still empty. Both CSV inputs keep their content, so the
    // refused exports, even with --force, overwrote nothing.
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("out")));
    EXPECT_EQ(ReadFileText(existing), "Nr;Zahlungspflichtiger;Betrag\n");
    EXPECT_EQ(ReadFileText(mandates), "");
}

TEST_F(ConvertCli, FailuresWriteNothing)
{
    DtausLogicalFileRecipe unknown = SampleDtausLogicalFile("GK", 2, 0);
    // The second order gets a bank code for which no BIC can be found.
    unknown.orders[1].bankCode = "99999999";
    CliResult noBic = Convert({Input("unknown.dta", BuildDtausFile({unknown})), "-o", dir.File("out")});
    EXPECT_EQ(noBic.exitCode, 1);
    EXPECT_NE(noBic.err.find("99999999"), std::string::npos);
    // The message names the exact command that stores a BIC for the missing bank code.
    EXPECT_NE(noBic.err.find("orbelin-cli bic set 99999999"), std::string::npos);
    EXPECT_NE(noBic.err.find("Nicht für alle Kontoverbindungen ist eine BIC ermittelbar bzw. hinterlegt!"),
              std::string::npos);
    // A single unresolved BIC blocks the whole input; not even the resolvable order is written.
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("out")));
    // The command the message names lets the next run through.
    ASSERT_EQ(RunCli({"bic", "set", "99999999", "COBADEFFXXX"}, "", environment).exitCode, 0);
    // -o names a folder that does not exist yet: it is made, with one note saying so.
    CliResult withBic = Convert({dir.File("unknown.dta"), "-o", dir.File("stored/2026")});
    EXPECT_EQ(withBic.exitCode, 0) << withBic.err;
    EXPECT_NE(withBic.err.find("Der Ausgabeordner " + dir.File("stored/2026") + " wurde angelegt."), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir.File("stored/2026/DTA00001.xml")));
    // The folder exists now, so the second run prints no note that it was created.
    withBic = Convert({dir.File("unknown.dta"), "-o", dir.File("stored/2026")});
    EXPECT_EQ(withBic.err.find("angelegt"), std::string::npos);

    // A folder that cannot be made (below a file) ends the run as an invalid path.
    const std::string credit = Input("credit.dta", BuildDtausFile({SampleDtausLogicalFile("GK", 1, 0)}));
    // credit is a regular file, so no folder can be created below it.
    CliResult noFolder = Convert({credit, "-o", credit + "/missing"});
    EXPECT_EQ(noFolder.exitCode, 1);
    EXPECT_NE(noFolder.err.find("Der Ausgabeordner " + credit + "/missing konnte nicht angelegt werden"),
              std::string::npos);
    EXPECT_NE(noFolder.err.find("Bitte geben Sie einen gültigen Pfad"), std::string::npos);

    // 300 bytes of 'x' form no DTAUS or DTAZV file and are refused with exit 1.
    CliResult notDta = Convert({Input("text.txt", std::string(300, 'x')), "-o", dir.File("out")});
    EXPECT_EQ(notDta.exitCode, 1);
    EXPECT_NE(notDta.err.find("ist keine gültige DTAUS- oder DTAZV-Datei!"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("out")));
}

TEST_F(ConvertCli, DirectDebitsNeedCreditorIdAndCompleteMandates)
{
    DtausLogicalFileRecipe spec = Debits(3);
    std::string input = Input("debit.dta", BuildDtausFile({spec}));
    std::string complete = Input("complete.csv", MandateFile(spec, 3));
    std::string partial = Input("partial.csv", MandateFile(spec, 2));

    // Mandates are complete, but no creditor id is known for the sender, so the run fails and
    // names both the sender and the option.
    CliResult noId = Convert({input, "-o", dir.File("out"), "--mandates", complete});
    EXPECT_EQ(noId.exitCode, 1);
    EXPECT_NE(noId.err.find("MUSTER GMBH"), std::string::npos);
    EXPECT_NE(noId.err.find("--creditor-id"), std::string::npos);

    // The third order has no mandate. The creditor id is given in lower case and still accepted,
    // because that run fails only on the missing mandate data.
    CliResult incomplete = Convert({input, "-o", dir.File("out"), "--mandates", partial, "--creditor-id",
                                    "MUSTER GMBH=de98zzz09999999999"});
    EXPECT_EQ(incomplete.exitCode, 1);
    EXPECT_NE(incomplete.err.find("Bitte erfassen Sie zu allen Lastschriften die nötigen Mandatsdaten!"),
              std::string::npos);
    EXPECT_NE(incomplete.err.find("Mandatsreferenz"), std::string::npos);
    // The output folder must stay empty after both failed runs.
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("out")));

    // The identifier confirmed above was stored; this run needs no option for it.
    CliResult written = Convert({input, "-o", dir.File("out"), "--mandates", complete, "--json", "--instrument", "B2B"});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    nlohmann::json report = nlohmann::json::parse(written.out);
    ASSERT_EQ(report["files"].size(), 1u);
    EXPECT_EQ(report["transactions"], 3);
    std::string path = report["files"][0];
    ExpectSchemaValid(path);
    std::string text = ReadFileText(path);
    EXPECT_NE(text.find("<Cd>B2B</Cd>"), std::string::npos);
    // All three debits carry sequence FRST, so they share one payment block with one SeqTp
    // element.
    EXPECT_EQ(CountOf(text, "<SeqTp>FRST</SeqTp>"), 1);
}

TEST_F(ConvertCli, ShippedExamples)
{
    const std::string examples = std::string(ORBELIN_SOURCE_DIR) + "/examples/";
    const std::vector<std::vector<std::string>> kRuns = {
        {examples + "ueberweisungen.dta"},
        {examples + "auslandszahlungen.dtazv", "--delivery", "fints"},
        {examples + "lastschriften.dta", "--mandates", examples + "lastschriften-mandate.csv", "--creditor-id",
         "SPORTVEREIN GRÜN-WEIß E.V.=DE98ZZZ09999999999"},
    };
    // arguments is a copy, so appending -o and --json leaves kRuns unchanged for the next run.
    for (auto arguments : kRuns) {
        SCOPED_TRACE(arguments[0]);
        arguments.insert(arguments.end(), {"-o", dir.File("out"), "--json"});
        CliResult result = Convert(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        nlohmann::json report = nlohmann::json::parse(result.out);
        ASSERT_EQ(report["files"].size(), 1u);
        ExpectSchemaValid(report["files"][0]);
        // Without --format: the version German banks accept today.
        const std::string text = ReadFileText(report["files"][0]);
        // Without --format the file must use one of these two namespaces, for credit transfers or
        // for direct debits.
        EXPECT_TRUE(text.find("xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.09\"") != std::string::npos ||
                    text.find("xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.008.001.08\"") != std::string::npos);
    }
}

TEST_F(ConvertCli, JsonHoldsAnyBytesOfPathsAndArguments)
{
    // Latin-1 file and folder names, as an old system leaves them: not UTF-8.
    std::filesystem::create_directories(dir.File("out\xFC"));
    std::string input = Input("gro\xDF.dta", BuildDtausFile({SampleDtausLogicalFile("GK", 1, 0)}));
    CliResult converted = Convert({input, "-o", dir.File("out\xFC"), "--json"});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    nlohmann::json report = nlohmann::json::parse(converted.out);
    ASSERT_EQ(report["files"].size(), 1u);
    // The report holds the folder name converted to UTF-8, not the raw byte.
    EXPECT_EQ(report["files"][0], dir.File("out\xC3\xBC") + "/DTA00001.xml");
    // stderr notes that a name was read as Windows-1252.
    EXPECT_NE(converted.err.find("Windows-1252"), std::string::npos);

    // Each subcommand gets invalid UTF-8 bytes in its arguments and must still print parseable
    // JSON.
    const std::vector<std::vector<std::string>> kRuns = {
        {"info", "--json", input},
        {"bank", "--json", "1234\xFF\xFE"},
        {"iban", "--json", "370\x80", "12\x81"},
        {"check-account", "--json", "\xC0\xAF", "1"},
    };
    for (const auto& arguments : kRuns) {
        SCOPED_TRACE(arguments[0]);
        CliResult result = RunCli(arguments, "", environment);
        // Exit code 134 is refused; each run must end normally enough to print its JSON.
        EXPECT_NE(result.exitCode, 134) << result.err;
        EXPECT_NO_THROW(nlohmann::json::parse(result.out)) << result.out;
    }
}

TEST_F(ConvertCli, ExitCodeZeroOnlyWhenEverythingWasWritten)
{
    std::string good = Input("good.dta", BuildDtausFile({SampleDtausLogicalFile("GK", 2, 0)}));
    std::string text = Input("text.txt", std::string(300, 'x'));
    std::string mixed = Input("mixed.dta", BuildDtausFile({SampleDtausLogicalFile("GK", 2, 0), Debits(3)}));
    // The FIFO is only used in the checks of inputs that are not regular files, below; reading
    // from it would block.
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::vector<std::string> inputs;
        int exitCode;
        std::size_t filesWritten;
        std::vector<std::string> inputsLeftOut;
        int paymentsLeftOut;
        const char* message;
    };
    // Every case gives exit code, number of files, inputs left out, payments left out and a
    // message that must appear. The same-file case passes good.dta three times, once with "/./" in
    // the path, so the two later copies are left out as duplicates. The mixed input's 3 debits
    // have no mandates, so only its credit transfers are written.
    const Case kCases[] = {
        {"all written", {good}, 0, 1, {}, 0, ""},
        {"one input refused", {good, text}, 1, 1, {text}, 0, "ist keine gültige DTAUS- oder DTAZV-Datei!"},
        {"the same file three times", {good, good, dir.Path().string() + "/./good.dta"}, 1, 1,
         {good, dir.Path().string() + "/./good.dta"}, 0, "ist bereits in der Liste"},
        {"part of a file not convertible", {mixed}, 1, 1, {}, 3, "Nur die Kundenüberweisungen"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // A new output folder per case keeps file counts and numbering separate.
        TempDir out;
        std::vector<std::string> arguments = c.inputs;
        arguments.insert(arguments.end(), {"-o", out.Path().string(), "--json"});
        CliResult result = Convert(arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        nlohmann::json report = nlohmann::json::parse(result.out);
        EXPECT_EQ(report["files"].size(), c.filesWritten);
        // "complete" in the report must agree with the exit code: true only for exit 0.
        EXPECT_EQ(report["complete"], c.exitCode == 0);
        EXPECT_EQ(report["paymentsLeftOut"], c.paymentsLeftOut);
        // Inputs left out are compared as given on the command line, including the "/./" form.
        for (const std::string& input : c.inputsLeftOut)
            EXPECT_NE(std::find(report["inputsLeftOut"].begin(), report["inputsLeftOut"].end(), input),
                      report["inputsLeftOut"].end()) << input;
        EXPECT_NE(report["messages"].dump().find(c.message), std::string::npos) << report["messages"].dump();
    }

    // Inputs that are no regular files are refused at once, never read (a FIFO would block).
    for (const std::string& odd : {dir.File("fifo"), dir.File("out"), std::string("/dev/zero")}) {
        CliResult refused = Convert({good, odd, "-o", dir.File("out")});
        EXPECT_EQ(refused.exitCode, 2) << odd;
        EXPECT_NE(refused.err.find(odd), std::string::npos) << refused.err;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("out")));

    // A report that cannot be written is no success either.
    std::string command = "env";
    for (const std::string& assignment : environment)
        command += " '" + assignment + "'";
    command += std::string(" '") + ORBELIN_CLI_PATH + "' convert '" + good + "' -o '" + dir.File("out") +
               "' --json > /dev/full 2> /dev/null";
    int status = std::system(command.c_str());
    // std::system returns a wait status; it must show a normal exit before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

namespace {

// Edits the exported mandate data table as a script would: split at ';', change cells by column
// title, join again. The test data hold no ';' or '"'.
template <class Edit>
std::string EditTable(const std::string& table, Edit edit)
{
    // The first line gives the column titles. Each later line becomes a title-to-cell map, which
    // is handed to edit with its "Nr" value as an int. The line is then rebuilt in the original
    // column order, so keys that edit adds and that are no column are dropped.
    std::istringstream lines(table);
    std::string line, text;
    std::vector<std::string> titles;
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::size_t start = 0;
        // Splits at every ';', and the cell after the last ';' is pushed separately, so "1;A;"
        // gives "1", "A" and "".
        for (std::size_t end; (end = line.find(';', start)) != std::string::npos; start = end + 1)
            cells.push_back(line.substr(start, end - start));
        cells.push_back(line.substr(start));
        if (titles.empty()) {
            titles = cells;
        } else {
            std::map<std::string, std::string> row;
            for (std::size_t i = 0; i < cells.size(); ++i)
                row[titles[i]] = cells[i];
            edit(std::stoi(row["Nr"]), row);
            for (std::size_t i = 0; i < cells.size(); ++i)
                cells[i] = row[titles[i]];
        }
        for (std::size_t i = 0; i < cells.size(); ++i)
            text += (i == 0 ? "" : ";") + cells[i];
        text += "\n";
    }
    return text;
}

// The payment information blocks of a pain.008: sequence type, collection date, mandate ids.
std::vector<std::string> DebitBlocks(const std::string& xml)
{
    // Each <PmtInf> start marks a block that runs to the next </PmtInf>. The search goes on from
    // at + 1, so every block is visited once.
    std::vector<std::string> blocks;
    for (std::size_t at = xml.find("<PmtInf>"); at != std::string::npos; at = xml.find("<PmtInf>", at + 1)) {
        const std::string block = xml.substr(at, xml.find("</PmtInf>", at) - at);
        // Returns the text of the first element called name at or after from in the block, or ""
        // when there is none.
        auto element = [&](const std::string& name, std::size_t from) {
            std::size_t start = block.find("<" + name + ">", from);
            if (start == std::string::npos)
                return std::string();
            start += name.size() + 2;
            return block.substr(start, block.find("</" + name + ">", start) - start);
        };
        // One line per block: "SeqTp ReqdColltnDt", then " MndtId/DtOfSgntr" for each mandate.
        // DtOfSgntr is searched from that mandate's MndtId position, so each date pairs with its
        // own mandate, for example "RCUR 2025-04-23 REF-0/2020-02-01".
        std::string text = element("SeqTp", 0) + " " + element("ReqdColltnDt", 0);
        for (std::size_t m = block.find("<MndtId>"); m != std::string::npos; m = block.find("<MndtId>", m + 1))
            text += " " + element("MndtId", m) + "/" + element("DtOfSgntr", m);
        blocks.push_back(text);
    }
    return blocks;
}

}  // namespace

TEST_F(ConvertCli, MandateDataExportedEditedAndReadBack)
{
    DtausLogicalFileRecipe spec = Debits(5);
    std::string input = Input("debit.dta", BuildDtausFile({spec}));
    std::string mandates = Input("mandates.csv", MandateFile(spec, 3));
    // Five debits but mandates for only the first three; version 2.9, standard form and the pinned
    // clock are the same in every run below.
    const std::vector<std::string> common = {input, "-o", dir.File("out"), "--mandates", mandates, "--creditor-id",
                                             "MUSTER GMBH=DE98ZZZ09999999999", "--format", "2.9", "--delivery",
                                             "standard", "--now", "2025-04-17T10:00:00"};
    auto convert = [&](std::vector<std::string> extra) {
        extra.insert(extra.begin(), common.begin(), common.end());
        return Convert(extra);
    };

    // Exported after matching; no SEPA file. Recurring mandates give first debits due 28 April.
    CliResult exported = convert({"--export-mandate-data", dir.File("table.csv")});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("out")));
    const std::string table = ReadFileText(dir.File("table.csv"));
    // Every debit has a row, numbered from 1, including rows 4 and 5 that have no mandate yet.
    EXPECT_NE(table.find("\n1;MÜLLER, HANS;"), std::string::npos) << table;
    EXPECT_NE(table.find(";REF-0;01.02.2020;FRST;28.04.2025;MUSTER GMBH;"), std::string::npos) << table;
    EXPECT_NE(table.find("\n5;MEYER, ANNA;"), std::string::npos) << table;

    // Recurring due on the earliest recurring day, a final one, two one-offs completed by hand.
    Input("edited.csv", EditTable(table, [](int number, std::map<std::string, std::string>& row) {
              if (number == 1) {
                  row["Verwendung"] = "RCUR";
                  row["Fälligkeitsdatum"] = "2025-04-23";
              } else if (number == 2) {
                  row["Verwendung"] = "FNAL";
                  row["Fälligkeitsdatum"] = "30.04.2025";
              } else if (number >= 4) {
                  row["Mandatsreferenz"] = "NEU-" + std::to_string(number);
                  row["Signaturdatum"] = "01.03.2025";
                  row["Verwendung"] = "OOFF";
              }
          }));
    CliResult written = convert({"--mandate-data", dir.File("edited.csv"), "--json"});
    ASSERT_EQ(written.exitCode, 0) << written.err << written.out;
    nlohmann::json report = nlohmann::json::parse(written.out);
    ASSERT_EQ(report["files"].size(), 1u);
    EXPECT_EQ(report["transactions"], 5);
    std::string path = report["files"][0];
    ExpectSchemaValid(path);
    // One block per sequence and due date, in this order: RCUR, FNAL, FRST, and one OOFF block
    // holding both new mandates. The signature dates come out in ISO form.
    EXPECT_EQ(DebitBlocks(ReadFileText(path)),
              (std::vector<std::string>{"RCUR 2025-04-23 REF-0/2020-02-01", "FNAL 2025-04-30 REF-1/2020-02-01",
                                        "FRST 2025-04-28 REF-2/2020-02-01",
                                        "OOFF 2025-04-28 NEU-4/2025-03-01 NEU-5/2025-03-01"}));

    // A wrong value names its row and column; nothing is written.
    Input("wrong.csv", EditTable(ReadFileText(dir.File("edited.csv")), [](int number, auto& row) {
              // Row 3 gets a signature date one day after the pinned --now.
              if (number == 3)
                  row["Signaturdatum"] = "18.04.2025";
          }));
    std::filesystem::remove_all(dir.File("out"));
    std::filesystem::create_directories(dir.File("out"));
    // out is emptied and recreated first, so the emptiness check below sees only this run.
    CliResult wrong = convert({"--mandate-data", dir.File("wrong.csv")});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_NE(wrong.err.find("Zeile 4, Spalte 7 (Signaturdatum): Bitte geben Sie ein gültiges Signaturdatum ein!"),
              std::string::npos)
        << wrong.err;
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("out")));

    // The table of another input is refused.
    CliResult other = Convert({Input("other.dta", BuildDtausFile({Debits(4)})), "-o", dir.File("out"), "--now",
                               "2025-04-17T10:00:00", "--mandate-data", dir.File("edited.csv")});
    EXPECT_EQ(other.exitCode, 1);
    EXPECT_NE(other.err.find("Die Tabelle passt nicht zur Eingabedatei: eine Lastschrift Nr. 5 gibt es nicht"),
              std::string::npos)
        << other.err;
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("out")));

    // Next month's input: the same members, amounts and purposes, two of them with swapped accounts.
    DtausLogicalFileRecipe moved = spec;
    // Swaps the bank data of the first two orders while names, amounts and purposes stay. The
    // table's rows 1 and 2 then no longer match their debits and must each be named.
    std::swap(moved.orders[0].bankCode, moved.orders[1].bankCode);
    std::swap(moved.orders[0].account, moved.orders[1].account);
    std::vector<std::string> next = common;
    next[0] = Input("next.dta", BuildDtausFile({moved}));
    next.insert(next.end(), {"--mandate-data", dir.File("edited.csv")});
    CliResult stale = Convert(next);
    EXPECT_EQ(stale.exitCode, 1);
    EXPECT_NE(stale.err.find("die Lastschrift Nr. 1 hat hier die Kontonummer"), std::string::npos) << stale.err;
    EXPECT_NE(stale.err.find("die Lastschrift Nr. 2 hat hier die Kontonummer"), std::string::npos) << stale.err;
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("out")));

    // An export replaces an existing file only when asked to.
    dir.Write("table.csv", "mine\n");
    CliResult again = convert({"--export-mandate-data", dir.File("table.csv")});
    EXPECT_EQ(again.exitCode, 2);
    EXPECT_NE(again.err.find("gibt es schon; sie wird nicht ersetzt"), std::string::npos) << again.err;
    EXPECT_EQ(ReadFileText(dir.File("table.csv")), "mine\n");
    // --force replaces the file, and the new export is byte for byte the first one.
    CliResult forced = convert({"--export-mandate-data", dir.File("table.csv"), "--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(ReadFileText(dir.File("table.csv")), table);

    // A long list of faults stops after 50, in text and in JSON.
    std::string manyBad = "Nr;Zahlungspflichtiger;Betrag\n";
    for (int i = 0; i < 100; ++i)
        manyBad += "100;X;1,00\n";
    Input("bad.csv", manyBad);
    CliResult listedText = convert({"--mandate-data", dir.File("bad.csv")});
    EXPECT_EQ(listedText.exitCode, 1);
    std::size_t rowFaults = 0;
    // Counts lines that start with " Zeile "; the ++at moves past each match so the same one is
    // not found again.
    for (std::size_t at = 0; (at = listedText.err.find("\n Zeile ", at)) != std::string::npos; ++at)
        ++rowFaults;
    EXPECT_EQ(rowFaults, 50u) << listedText.err;
    // The text stops after 50 listed faults and sums up the rest in one line.
    EXPECT_NE(listedText.err.find("\n … und 55 weitere Fehler.\n"), std::string::npos) << listedText.err;
    CliResult listedJson = convert({"--mandate-data", dir.File("bad.csv"), "--json"});
    EXPECT_EQ(listedJson.exitCode, 1);
    const nlohmann::json listed = nlohmann::json::parse(listedJson.out);
    // The JSON list has 52 entries, and the last one is the same summary line.
    ASSERT_EQ(listed["messages"].size(), 52u);
    EXPECT_EQ(listed["messages"][51], " … und 55 weitere Fehler.");

    // A table of 100 MiB is refused before it is read (a sparse file: nothing to write).
    dir.Write("huge.csv", "");
    // resize_file makes a sparse file: 100u << 20 is 104857600 bytes, 100 MiB, above the 64 MiB
    // limit named in the message.
    std::filesystem::resize_file(dir.File("huge.csv"), 100u << 20);
    CliResult huge = convert({"--mandate-data", dir.File("huge.csv"), "--json"});
    EXPECT_EQ(huge.exitCode, 1);
    // With --json the refusal is in the report on stdout.
    EXPECT_NE(huge.out.find("Die Mandatsdaten-Tabelle wurde nicht übernommen: Die Datei " + dir.File("huge.csv") +
                            " ist mit 100 MiB zu groß (höchstens 64 MiB)."),
              std::string::npos)
        << huge.out;
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("out")));
}

TEST_F(ConvertCli, SequenceAndDueDateForTheWholeRun)
{
    DtausLogicalFileRecipe spec = Debits(3);
    std::string input = Input("debit.dta", BuildDtausFile({spec}));
    std::string mandates = Input("mandates.csv", MandateFile(spec, 3));
    std::vector<std::string> arguments = {input, "-o", dir.File("out"), "--mandates", mandates, "--creditor-id",
                                          "MUSTER GMBH=DE98ZZZ09999999999", "--format", "2.9", "--now",
                                          "2025-04-17T10:00:00", "--sequence", "RCUR", "--due-date"};

    // All three debits are RCUR for this run, so the earliest day allowed for recurring debits
    // applies.
    arguments.push_back("2025-04-22");   // before the earliest recurring day, 23 April
    CliResult early = Convert(arguments);
    EXPECT_EQ(early.exitCode, 1);
    EXPECT_NE(early.err.find("Bitte geben Sie ein späteres Fälligkeitsdatum ein! (frühestens 2025-04-23)"),
              std::string::npos)
        << early.err;
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("out")));

    // Same arguments with only the due date raised by two days.
    arguments.back() = "2025-04-24";
    CliResult written = Convert(arguments);
    ASSERT_EQ(written.exitCode, 0) << written.err;
    // All three orders were changed to the run's sequence and date.
    EXPECT_NE(written.err.find("Es wurden 3 Aufträge angepasst!"), std::string::npos);
    // One block holds all three mandates, because they now share sequence and due date.
    EXPECT_EQ(DebitBlocks(ReadFileText(dir.File("out") + "/DTA00001.xml")),
              (std::vector<std::string>{"RCUR 2025-04-24 REF-0/2020-02-01 REF-1/2020-02-01 REF-2/2020-02-01"}));
}

TEST_F(ConvertCli, EveryBankCodeWithoutBicAtOnce)
{
    // Orders 0 and 3 share one unknown bank code, and order 2 has another. Order 1 keeps its
    // resolvable code.
    DtausLogicalFileRecipe spec = SampleDtausLogicalFile("GK", 4, 0);
    spec.orders[0].bankCode = "99999999";
    spec.orders[2].bankCode = "88888888";
    spec.orders[3].bankCode = "99999999";
    CliResult result = Convert({Input("unknown.dta", BuildDtausFile({spec})), "-o", dir.File("out"), "--json"});
    EXPECT_EQ(result.exitCode, 1);
    nlohmann::json report = nlohmann::json::parse(result.out);
    // Missing BICs are grouped by bank code, so 99999999 appears once with its two payees' names,
    // before 88888888.
    ASSERT_EQ(report["missingBics"].size(), 2u) << result.out;
    EXPECT_EQ(report["missingBics"][0]["bankCode"], "99999999");
    EXPECT_EQ(report["missingBics"][0]["names"].size(), 2u);
    EXPECT_EQ(report["missingBics"][1]["bankCode"], "88888888");
    EXPECT_EQ(report["missingBics"][1]["names"][0], "BÄCKEREI KÖHLER");
    const std::string messages = report["messages"].dump();
    // Each bank code gets its own bic set command in the messages.
    EXPECT_NE(messages.find("orbelin-cli bic set 99999999 BIC"), std::string::npos);
    EXPECT_NE(messages.find("orbelin-cli bic set 88888888 BIC"), std::string::npos);
}

TEST_F(ConvertCli, WarningsAndReasons)
{
    DtausLogicalFileRecipe spec = Debits(2);
    std::string input = Input("debit.dta", BuildDtausFile({spec}));
    // Three mandates given to another creditor or account: imported, none matched.
    std::string mandates = MandateFile(spec, 2);
    // Swaps every occurrence of the creditor id (18 characters) for another, so the first two
    // mandates no longer belong to this creditor.
    for (std::size_t at; (at = mandates.find("DE98ZZZ09999999999")) != std::string::npos;)
        mandates.replace(at, 18, "DE25ZZZ00000000001");
    // A third mandate for this creditor but for an account the input does not contain.
    mandates += "ANDERE, ANNA;COBADEFFXXX;DE89370400440532013000;REF-9;01.02.2020;DE98ZZZ09999999999;1\n";
    std::string mandateFile = Input("mandates.csv", mandates);
    // 2025 lies after the end of the built-in bank data, and 2023-09-03 at noon is still within
    // it. The expiry warning must appear only for the first.
    for (const auto& [now, expired] : {std::pair{"2025-04-17T10:00:00", true}, std::pair{"2023-09-03T12:00:00", false}}) {
        SCOPED_TRACE(now);
        CliResult result = Convert({input, "-o", dir.File("out"), "--mandates", mandateFile, "--creditor-id",
                                    "MUSTER GMBH=DE98ZZZ09999999999", "--now", now, "--json"});
        nlohmann::json report = nlohmann::json::parse(result.out);
        const std::string warnings = report["warnings"].dump();
        EXPECT_NE(warnings.find("3 Mandate importiert, 0 zugeordnet"), std::string::npos) << warnings;
        EXPECT_EQ(warnings.find("nur bis zum 03.09.2023 gültig!") != std::string::npos, expired) << warnings;
    }
    CliResult text = Convert({input, "-o", dir.File("out"), "--now", "2025-04-17T10:00:00"});
    // In text mode the expiry warning is printed exactly once per run.
    EXPECT_EQ(CountOf(text.err, "Warnung: Die Daten dieser Applikation waren nur bis zum 03.09.2023 gültig!"), 1)
        << text.err;

    // An account failing its check digits is converted and named once.
    DtausLogicalFileRecipe credits = SampleDtausLogicalFile("GK", 3, 0);
    // Two orders share the same bank code and an account number that fails its check digit test.
    for (int i : {0, 1}) {
        credits.orders[i].bankCode = "10010010";
        credits.orders[i].account = "2599100004";
    }
    CliResult unchecked =
        Convert({Input("credit.dta", BuildDtausFile({credits})), "-o", dir.File("out"), "--now", "2025-04-17T10:00:00"});
    EXPECT_EQ(unchecked.exitCode, 0) << unchecked.err;
    // The run still succeeds and writes the file. The warning names the account once, with the
    // first payee and the IBAN it was converted to.
    EXPECT_EQ(CountOf(unchecked.err, "Warnung: Kontonummer 2599100004 bei BLZ 10010010 (MÜLLER, HANS) besteht die "
                                     "Prüfziffernberechnung nicht; umgewandelt mit IBAN DE77100100102599100004."),
              1)
        << unchecked.err;
    // The shared account yields a single warning, not one per order.
    EXPECT_EQ(CountOf(unchecked.err, "Prüfziffernberechnung"), 1);

    // The reader's own reason for a refused file.
    std::string damaged = BuildDtausFile({SampleDtausLogicalFile("GK", 2, 0)});
    // Cutting 100 bytes breaks the declared file length, so the reader rejects the file.
    damaged.resize(damaged.size() - 100);
    CliResult refused = Convert({Input("damaged.dta", damaged), "-o", dir.File("out")});
    EXPECT_EQ(refused.exitCode, 1);
    // The reader's reason follows on the line after the file path.
    EXPECT_NE(refused.err.find(dir.File("damaged.dta") + "\nDTAUS-Dateilänge fehlerhaft!"), std::string::npos)
        << refused.err;
}

TEST_F(ConvertCli, RetiredVersionsAreWrittenWithAWarning)
{
    std::string input = Input("credit.dta", BuildDtausFile({SampleDtausLogicalFile("GK", 2, 0)}));
    struct Case {
        const char* format;
        const char* now;
        const char* warning;   // empty: none
    };
    // Each case pairs a version with a day; the 2.9 pair shows the change happening at midnight
    // between 19 and 20 November 2022. An empty warning means no retirement warning may appear.
    const Case kCases[] = {
        {"2.5", "2025-04-17T10:00:00", "pain.001.002.03 (Anlage 3 Version 2.5/2.6) nehmen deutsche Banken seit dem "
                                       "21.11.2021 nicht mehr an."},
        {"2.9", "2022-11-19T23:59:59", ""},
        {"2.9", "2022-11-20T00:00:00", "pain.001.003.03 (Anlage 3 Version 2.7/2.8/2.9) nehmen deutsche Banken seit "
                                       "dem 20.11.2022 nicht mehr an."},
        {"3.0", "2026-11-14T12:00:00", ""},
        {"3.6", "2026-11-15T08:00:00", "pain.001.001.03 (Anlage 3 Version 3.0-3.6) nehmen deutsche Banken seit dem "
                                       "15.11.2026 nicht mehr an. Bitte Version 3.7 (pain.001.001.09) verwenden."},
        {"3.7", "2030-01-01T08:00:00", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.now);
        // Each case writes into its own folder, so the plain run always gets DTA00001.xml.
        TempDir out;
        CliResult plain = Convert({input, "-o", out.Path().string(), "--format", c.format, "--now", c.now});
        EXPECT_EQ(plain.exitCode, 0) << plain.err;
        EXPECT_EQ(plain.out, out.File("DTA00001.xml") + "\n");
        if (*c.warning == '\0') {
            EXPECT_EQ(plain.err.find("nicht mehr an."), std::string::npos) << plain.err;
        } else {
            EXPECT_NE(plain.err.find("Warnung: " + std::string(c.warning)), std::string::npos) << plain.err;
        }
        CliResult json = Convert({input, "-o", out.Path().string(), "--format", c.format, "--now", c.now, "--json"});
        EXPECT_EQ(json.exitCode, 0) << json.err;
        EXPECT_EQ(json.err, "");
        nlohmann::json report = nlohmann::json::parse(json.out);
        ASSERT_EQ(report["files"].size(), 1u);
        int retiredWarnings = 0;
        // Exactly one warning about a retired version, never a repeat of it.
        for (const std::string warning : report["warnings"])
            retiredWarnings += warning.find("nicht mehr an.") != std::string::npos ? 1 : 0;
        EXPECT_EQ(retiredWarnings, *c.warning == '\0' ? 0 : 1) << json.out;
        if (*c.warning != '\0') {
            EXPECT_NE(report["warnings"].dump().find(c.warning), std::string::npos) << json.out;
        }
        // --quiet leaves the warning out of stderr, never the file.
        CliResult quiet = Convert({input, "-o", out.Path().string(), "--format", c.format, "--now", c.now, "-q"});
        EXPECT_EQ(quiet.exitCode, 0);
        EXPECT_EQ(quiet.err, "");
    }
}

TEST_F(ConvertCli, StoredDeliveryFormThatDoesNotFitIsIgnored)
{
    std::string input = Input("credit.dta", BuildDtausFile({SampleDtausLogicalFile("GK", 2, 0)}));
    const std::vector<std::string> pinned = {"--now", "2025-04-17T10:00:00"};
    auto convert = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), pinned.begin(), pinned.end());
        return Convert(arguments);
    };
    // This run stores "container" as the chosen delivery form; 3.0 allows it.
    CliResult container = convert({input, "-o", dir.File("out"), "--format", "3.0", "--delivery", "container"});
    ASSERT_EQ(container.exitCode, 0) << container.err;

    // The stored container does not fit 3.7: a note, then a plain file.
    CliResult plain = convert({input, "-o", dir.File("out")});
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_NE(plain.err.find("Die gespeicherte Lieferform \"Container\" gibt es für Version 3.7 ff. nicht"),
              std::string::npos)
        << plain.err;
    ASSERT_EQ(plain.out, dir.File("out") + "/DTA00002.xml\n");
    EXPECT_EQ(ReadFileText(dir.File("out") + "/DTA00002.xml").find("conxml"), std::string::npos);

    // The stored choice stays for the runs it fits.
    CliResult again = convert({input, "-o", dir.File("out"), "--format", "3.0"});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.err.find("gespeicherte Lieferform"), std::string::npos) << again.err;
    EXPECT_NE(ReadFileText(dir.File("out") + "/DTA00003.xml").find("conxml"), std::string::npos);

    // Asked for on the command line, the same choice stays a usage error.
    CliResult given = convert({input, "-o", dir.File("out"), "--delivery", "container"});
    EXPECT_EQ(given.exitCode, 2);
    EXPECT_NE(given.err.find("Die Lieferform Container ist mit der Version 3.7 ff. nicht möglich"), std::string::npos);
}

TEST_F(ConvertCli, OrdersWithoutAmountAreLeftOutAndNamed)
{
    DtausLogicalFileRecipe spec = SampleDtausLogicalFile("GK", 4, 1);
    // Orders 1 and 3 get amount 0; orders 0 and 2 keep theirs.
    spec.orders[1].amountCents = 0;
    spec.orders[1].name = "NULLMANN, OTTO";
    spec.orders[1].customerNumber = "4711";
    spec.orders[3].amountCents = 0;
    spec.orders[3].name = "LEER, LISA";
    spec.orders[3].customerNumber = "";   // no reference: the first remittance line names it
    spec.orders[3].purpose = "RECHNUNG 12";
    // Sum of the two orders that stay, in cents, to compare with CtrlSum.
    const std::int64_t kept = spec.orders[0].amountCents + spec.orders[2].amountCents;
    std::string input = Input("credit.dta", BuildDtausFile({spec}));

    CliResult result = Convert({input, "-o", dir.File("out"), "--json", "--now", "2025-04-17T10:00:00"});
    // The file with the two other orders is written, but the run exits 1 because payments were
    // left out.
    EXPECT_EQ(result.exitCode, 1);
    nlohmann::json report = nlohmann::json::parse(result.out);
    ASSERT_EQ(report["files"].size(), 1u);
    EXPECT_EQ(report["transactions"], 2);
    EXPECT_EQ(report["paymentsLeftOut"], 2);
    EXPECT_FALSE(report["complete"]);
    const std::string messages = report["messages"].dump();
    EXPECT_NE(messages.find("Aufträge über 0,00 EUR nehmen die Banken nicht an"), std::string::npos) << messages;
    // The message gives the account without leading zeros and the customer number zero-padded to
    // 11 digits, for example 4711 as 00000004711.
    EXPECT_NE(messages.find("NULLMANN, OTTO, Konto " + spec.orders[1].account.substr(spec.orders[1].account.find_first_not_of('0')) +
                            " (BLZ " + spec.orders[1].bankCode + "), Referenz 00000004711"),
              std::string::npos)
        << messages;
    EXPECT_NE(messages.find("LEER, LISA, Konto"), std::string::npos) << messages;
    // dump() escapes the inner quotes, hence the backslashes in the searched text.
    EXPECT_NE(messages.find("Verwendungszweck \\\"RECHNUNG 12\\\""), std::string::npos) << messages;

    const std::string text = ReadFileText(report["files"][0]);
    ExpectSchemaValid(report["files"][0]);
    EXPECT_EQ(text.find("0.00</InstdAmt>"), std::string::npos);
    char sum[32];
    // Formats cents as euros with two decimals; 12345 cents gives "123.45".
    std::snprintf(sum, sizeof sum, "%lld.%02lld", static_cast<long long>(kept / 100), static_cast<long long>(kept % 100));
    EXPECT_EQ(CountOf(text, std::string("<CtrlSum>") + sum + "</CtrlSum>"), 2) << text;   // message and block
    EXPECT_EQ(CountOf(text, "<NbOfTxs>2</NbOfTxs>"), 2) << text;

    // Nothing but orders without amount: nothing is written.
    DtausLogicalFileRecipe empty = SampleDtausLogicalFile("GK", 1, 0);
    // The only order has no amount, so there is nothing to write: exit 1 and an empty folder.
    empty.orders[0].amountCents = 0;
    TempDir out;
    CliResult none = Convert({Input("empty.dta", BuildDtausFile({empty})), "-o", out.Path().string()});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("Aufträge über 0,00 EUR"), std::string::npos) << none.err;
    EXPECT_TRUE(std::filesystem::is_empty(out.Path()));
}

TEST_F(ConvertCli, Cor1NeverSwitchesTheFormat)
{
    DtausLogicalFileRecipe spec = Debits(2);
    std::string input = Input("debit.dta", BuildDtausFile({spec}));
    std::string mandates = Input("mandates.csv", MandateFile(spec, 2));
    struct Case {
        std::vector<std::string> format;
        const char* schema;
        const char* instrument;
        bool noted;
    };
    // COR1 is asked for in every case. Without --format or with 3.9 the file stays pain.008.001.08
    // and is written as CORE with a note. Only 2.9 keeps COR1 in pain.008.003.02, with no note.
    const Case kCases[] = {
        {{}, "pain.008.001.08", "CORE", true},
        {{"--format", "3.9"}, "pain.008.001.08", "CORE", true},
        {{"--format", "2.9"}, "pain.008.003.02", "COR1", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.schema);
        TempDir out;
        std::vector<std::string> arguments = {input, "-o", out.Path().string(), "--mandates", mandates, "--creditor-id",
                                              "MUSTER GMBH=DE98ZZZ09999999999", "--instrument", "COR1", "--now",
                                              "2025-04-17T10:00:00"};
        arguments.insert(arguments.end(), c.format.begin(), c.format.end());
        CliResult result = Convert(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::string text = ReadFileText(out.File("DTA00001.xml"));
        EXPECT_NE(text.find(std::string("xsd:") + c.schema), std::string::npos);
        EXPECT_NE(text.find(std::string("<Cd>") + c.instrument + "</Cd>"), std::string::npos);
        // The note that COR1 was written as CORE appears exactly in the cases that change the
        // instrument.
        EXPECT_EQ(result.err.find("als CORE geschrieben") != std::string::npos, c.noted) << result.err;
    }
}
