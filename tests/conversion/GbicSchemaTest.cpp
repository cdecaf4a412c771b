// What the program writes must pass the German banks' own subset schemas of its version, not
// only the ISO ones: each run below converts inputs for every version and instrument that has
// such a schema and validates every document written against it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bank/GetBic.h"
#include "bank/GetIban.h"
#include "support/OutputChecks.h"
#include "support/TestSupport.h"
#include "testdata/DtaTestFileWriter.h"
#include "settings/BankOverrides.h"

namespace {

// SetUp points the configuration, data and common-data folders into the temporary directory and
// fixes the time zone. Every RunCli call of a test then works on its own empty settings.
class GbicSchema : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the common folder is created ahead. The config and data folders are just named in
        // the environment.
        std::filesystem::create_directories(dir.File("common"));
        environment = {"XDG_CONFIG_HOME=" + dir.File("config"), "XDG_DATA_HOME=" + dir.File("data"),
                       "ORBELIN_COMMON_APPDATA=" + dir.File("common"), "TZ=Europe/Berlin"};
    }
    // The content is written under the temporary directory and the full path is returned, ready to
    // pass as a command-line argument.
    std::string Input(const std::string& name, const std::string& content)
    {
        dir.Write(name, content);
        return dir.File(name);
    }

    TempDir dir;
    std::vector<std::string> environment;
};

// A mandate file for every order of the logical file.
std::string MandatesFor(const DtausLogicalFileRecipe& spec)
{
    // Each line has the form name;BIC;IBAN;MANDAT-i;signature date;creditor id;1. The index i
    // keeps the mandate ids distinct for every order.
    std::string text;
    for (std::size_t i = 0; i < spec.orders.size(); ++i) {
        const DtausOrderRecipe& order = spec.orders[i];
        IProgress* none = nullptr;
        CBankOverrides noOverrides;
        // Leading zeros are stripped before the lookups, e.g. "0001234567" becomes "1234567". The
        // account must hold a non-zero digit, or find_first_not_of gives npos and substr throws
        // std::out_of_range.
        std::string account = order.account.substr(order.account.find_first_not_of('0'));
        // Both lookups run with no progress reporting and an empty set of bank overrides, so they
        // use the bank data alone.
        std::string bic = GetBic(order.bankCode, account, none, noOverrides, nullptr);
        std::string iban = GetIban(order.bankCode, account, bic, noOverrides);
        text += order.name + ";" + bic + ";" + iban + ";MANDAT-" + std::to_string(i) +
                ";01.02.2020;DE98ZZZ09999999999;1\n";
    }
    return text;
}


// --iban-only leaves the counterparty's BIC out the way the banks' rules prescribe: the text of
// the one file written, checked against the subset schema; exitCode the run's.
// bankSubset: the version has the banks' subset schema (2.5 to 2.9 only the ISO one).
std::string ConvertOne(std::vector<std::string> arguments, const std::vector<std::string>& environment,
                       const std::string& folder, int& exitCode, bool bankSubset = true)
{
    // The arguments are taken by value so the command name and the fixed options can be added
    // without touching the caller's vector.
    arguments.insert(arguments.begin(), "convert");
    // The clock is pinned and the JSON report goes to stdout, where it is parsed to find the file
    // written.
    arguments.insert(arguments.end(), {"-o", folder, "--json", "--now", "2025-04-17T10:00:00", "--again"});
    std::filesystem::create_directories(folder);
    CliResult result = RunCli(arguments, "", environment);
    exitCode = result.exitCode;
    nlohmann::json report = nlohmann::json::parse(result.out);
    // Anything other than exactly one file yields an empty text, so a caller's CountOf sees zero.
    // exitCode is set before this either way.
    if (report["files"].size() != 1u)
        return {};
    const std::string path = report["files"][0];
    // Versions without the banks' subset schema are checked against the ISO schema only.
    EXPECT_EQ(bankSubset ? ValidateOutputFileGbic(path) : ValidateOutputFile(path), "") << path;
    std::string text = ReadFileText(path);
    // The file is deleted after reading, so the next call into the same folder starts empty and
    // its report cannot be mixed with this one.
    std::filesystem::remove(path);
    return text;
}

}  // namespace

TEST_F(GbicSchema, EveryVersionAndInstrumentPassesTheBanksSubset)
{
    // The inputs shipped in the source tree's examples folder are converted alongside the
    // generated ones.
    const std::string examples = std::string(ORBELIN_SOURCE_DIR) + "/examples/";
    // Long names with umlaut substitutes, all fifteen extension parts, a reference of blanks.
    DtausLogicalFileRecipe credits = SampleDtausLogicalFile("GK", 6, 15, 3);
    // A reference of ten blanks goes in, so the conversion must cope with an all-blank reference.
    credits.reference = "          ";
    DtausLogicalFileRecipe debits = SampleDtausLogicalFile("LK", 5, 15, 4);
    // The sender name must match the name given with --creditor-id ("MUSTER GMBH=…") below, so the
    // creditor id is found for these debits.
    debits.senderName = "MUSTER GMBH";
    // Two logical files in one input, so a single run carries more than one block.
    const std::string generatedCredits = Input("credits.dta", BuildDtausFile({credits, SampleDtausLogicalFile("GK", 3, 2, 5)}));
    const std::string generatedDebits = Input("debits.dta", BuildDtausFile({debits}));
    const std::string generatedMandates = Input("mandates.csv", MandatesFor(debits));
    DtausLogicalFileRecipe withZero = SampleDtausLogicalFile("GK", 3, 1, 7);
    // An order of zero is left out, which is why this run expects exit code 1.
    withZero.orders[1].amountCents = 0;
    const std::string zeroCredits = Input("zero.dta", BuildDtausFile({withZero}));

    struct Run {
        const char* what;
        std::vector<std::string> arguments;
        int exitCode;   // 1: a payment is left out
    };
    const std::vector<Run> kRuns = {
        {"shipped transfers", {examples + "ueberweisungen.dta"}, 0},
        {"shipped foreign payments", {examples + "auslandszahlungen.dtazv"}, 0},
        {"generated transfers", {generatedCredits}, 0},
        {"transfers with an order of 0.00", {zeroCredits}, 1},
        {"shipped debits CORE",
         {examples + "lastschriften.dta", "--mandates", examples + "lastschriften-mandate.csv", "--creditor-id",
          "SPORTVEREIN GRÜN-WEIß E.V.=DE98ZZZ09999999999", "--instrument", "CORE"},
         0},
        {"generated debits B2B",
         {generatedDebits, "--mandates", generatedMandates, "--creditor-id", "MUSTER GMBH=DE98ZZZ09999999999",
          "--instrument", "B2B"},
         0},
        {"generated debits CORE",
         {generatedDebits, "--mandates", generatedMandates, "--creditor-id", "MUSTER GMBH=DE98ZZZ09999999999",
          "--instrument", "CORE"},
         0},
    };
    struct Form {
        const char* version;
        const char* delivery;
    };
    // Version 3.0 is tried in all three delivery forms and 3.7 in two. That makes 5 forms × 7 runs
    // = 35 conversions, each in its own TempDir.
    const Form kForms[] = {
        {"3.0", "standard"}, {"3.0", "fints"}, {"3.0", "container"}, {"3.7", "standard"}, {"3.7", "fints"},
    };
    for (const Form& form : kForms) {
        for (const Run& run : kRuns) {
            SCOPED_TRACE(std::string(run.what) + ", " + form.version + " " + form.delivery);
            TempDir out;
            std::vector<std::string> arguments = {"convert"};
            arguments.insert(arguments.end(), run.arguments.begin(), run.arguments.end());
            arguments.insert(arguments.end(), {"-o", out.Path().string(), "--format", form.version, "--delivery",
                                               form.delivery, "--json", "--now", "2025-04-17T10:00:00", "--again"});
            CliResult result = RunCli(arguments, "", environment);
            // A run with exit code 1 must still have written files, as the next check requires a
            // non-empty list.
            ASSERT_EQ(result.exitCode, run.exitCode) << result.err << result.out;
            nlohmann::json report = nlohmann::json::parse(result.out);
            ASSERT_FALSE(report["files"].empty());
            // Every file of the report is validated, not only the first, so no block split into a
            // further file escapes the subset schema.
            for (const std::string path : report["files"])
                EXPECT_EQ(ValidateOutputFileGbic(path), "");
        }
    }
}

TEST_F(GbicSchema, Cor1IsWrittenAsCoreInTheCurrentVersion)
{
    DtausLogicalFileRecipe debits = SampleDtausLogicalFile("LK", 3, 1, 6);
    debits.senderName = "MUSTER GMBH";
    const std::string input = Input("debits.dta", BuildDtausFile({debits}));
    const std::string mandates = Input("mandates.csv", MandatesFor(debits));
    TempDir out;
    // No --format is given, so the test relies on the default version writing pain.008.001.08, as
    // checked below.
    CliResult result = RunCli({"convert", input, "--mandates", mandates, "--creditor-id",
                               "MUSTER GMBH=DE98ZZZ09999999999", "--instrument", "COR1", "-o", out.Path().string(),
                               "--json", "--now", "2025-04-17T10:00:00"},
                              "", environment);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    nlohmann::json report = nlohmann::json::parse(result.out);
    ASSERT_EQ(report["files"].size(), 1u);
    const std::string path = report["files"][0];
    EXPECT_EQ(ValidateOutputFileGbic(path), "");
    const std::string text = ReadFileText(path);
    EXPECT_NE(text.find("pain.008.001.08"), std::string::npos);
    EXPECT_NE(text.find("<Cd>CORE</Cd>"), std::string::npos);
    // COR1 must not appear anywhere in the output, not even in a remark.
    EXPECT_EQ(text.find("COR1"), std::string::npos);
    bool noted = false;
    // The report must carry a message saying COR1 was written as CORE; any one matching message is
    // enough.
    for (const std::string message : report["messages"])
        noted = noted || message.find("als CORE geschrieben") != std::string::npos;
    EXPECT_TRUE(noted) << result.out;
}

TEST_F(GbicSchema, IbanOnlyCounterpartyAgentIsLeftOutFromVersionThreeOn)
{
    const std::string credits = Input("credits.dta", BuildDtausFile({SampleDtausLogicalFile("GK", 3, 1, 3)}));
    DtausLogicalFileRecipe debitRecipe = SampleDtausLogicalFile("LK", 3, 1, 4);
    debitRecipe.senderName = "MUSTER GMBH";
    const std::string debits = Input("debits.dta", BuildDtausFile({debitRecipe}));
    const std::string mandates = Input("mandates.csv", MandatesFor(debitRecipe));
    const std::vector<std::string> debitArguments = {debits, "--mandates", mandates, "--creditor-id",
                                                     "MUSTER GMBH=DE98ZZZ09999999999"};
    for (const char* version : {"3.0", "3.7"}) {
        SCOPED_TRACE(version);
        int exitCode = -1;
        // Without --iban-only, each of the three credit transfers keeps its counterparty agent:
        // three CdtrAgt elements.
        const std::string plain = ConvertOne({credits, "--format", version}, environment, dir.File("out"), exitCode);
        ASSERT_EQ(exitCode, 0);
        EXPECT_EQ(CountOf(plain, "<CdtrAgt>"), 3);
        const std::string credit = ConvertOne({credits, "--format", version, "--iban-only"}, environment, dir.File("out"), exitCode);
        ASSERT_EQ(exitCode, 0);
        EXPECT_EQ(CountOf(credit, "<CdtrAgt>"), 0);
        EXPECT_EQ(CountOf(credit, "<DbtrAgt>"), 1);   // the own bank keeps its BIC
        // Four IBANs: the three creditors' and the ordering account's own.
        EXPECT_EQ(CountOf(credit, "<IBAN>"), 4);

        std::vector<std::string> arguments = debitArguments;
        arguments.insert(arguments.end(), {"--format", version, "--iban-only"});
        const std::string debit = ConvertOne(arguments, environment, dir.File("out"), exitCode);
        ASSERT_EQ(exitCode, 0);
        // In debits the DbtrAgt element stays for each of the three debits, but with the
        // NOTPROVIDED id in place of a BIC. The own creditor agent appears once, in the block.
        EXPECT_EQ(CountOf(debit, "<DbtrAgt>"), 3);
        EXPECT_EQ(CountOf(debit, "<Id>NOTPROVIDED</Id>"), 3);
        EXPECT_EQ(CountOf(debit, "<CdtrAgt>"), 1);
    }

    // 2.7 keeps the BIC: its schema requires it.
    int exitCode = -1;
    // The last argument false validates the 2.7 output against the ISO schema only, since that
    // version has no bank subset.
    const std::string old = ConvertOne({credits, "--format", "2.7", "--iban-only"}, environment, dir.File("out"), exitCode, false);
    ASSERT_EQ(exitCode, 0);
    EXPECT_EQ(CountOf(old, "<CdtrAgt>"), 3);
}

TEST_F(GbicSchema, IbanOnlyAMissingBicStopsNoRun)
{
    DtausLogicalFileRecipe recipe = SampleDtausLogicalFile("GK", 2, 1, 5);
    recipe.orders[0].bankCode = "10012345";   // not in the data: no BIC, the standard IBAN
    recipe.orders[0].account = "1234567890";
    const std::string credits = Input("credits.dta", BuildDtausFile({recipe}));
    int exitCode = -1;
    // Without --iban-only the order with no BIC cannot be converted and is left out, hence exit
    // code 1.
    ConvertOne({credits, "--format", "3.7"}, environment, dir.File("out"), exitCode);
    EXPECT_EQ(exitCode, 1);
    const std::string written = ConvertOne({credits, "--format", "3.7", "--iban-only"}, environment, dir.File("out"), exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(CountOf(written, "<CdtTrfTxInf>"), 2);
    EXPECT_EQ(CountOf(written, "<CdtrAgt>"), 0);
    // The IBAN is still built from bank code and account. The digits of both must appear in it,
    // although no BIC was found.
    EXPECT_NE(written.find("<IBAN>DE"), std::string::npos);
    EXPECT_NE(written.find("1001234512345678"), std::string::npos);
}
