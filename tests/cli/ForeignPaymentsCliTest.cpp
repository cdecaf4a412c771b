// convert and info on a DTAZV file with payments of every kind: the SEPA file and the
// foreign-payment (AXZ) document beside it, each payment's destination, the end-of-run summary,
// and the towns table round trip.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "support/OutputChecks.h"
#include "support/TestSupport.h"
#include "testdata/DtaTestFileWriter.h"

namespace {

// Each test gets a fresh temporary directory, and every input, output folder and towns table lives
// inside it.
class ForeignPaymentsCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs before each test, so the environment always points at that test's own
        // directory.
        environment = ConversionEnvironment(dir);
    }
    CliResult Run(std::vector<std::string> arguments) { return RunCli(arguments, "", environment); }
    // Writes the content into the temporary directory and returns its full path, ready to pass to
    // the command line.
    std::string Input(const std::string& name, const std::string& content)
    {
        dir.Write(name, content);
        return dir.File(name);
    }

    TempDir dir;
    std::vector<std::string> environment;
};

TEST_F(ForeignPaymentsCli, ConvertWritesBothFilesAndNamesEveryPaymentsDestination)
{
    const std::string input = Input("mixed.dtazv", BuildDtazvFile(MixedDtazvFile(10)));
    const CliResult result =
        Run({"convert", input, "-o", dir.File("out"), "--now", "2024-02-01T10:00:00", "--json"});
    // Exit code 1 even though both files are written: one refused payment among ten is enough to
    // fail the run.
    EXPECT_EQ(result.exitCode, 1) << result.err;   // the cheque is refused
    const auto document = nlohmann::json::parse(result.out);
    // The order is fixed: the SEPA file comes first and the AXZ document second.
    ASSERT_EQ(document["files"].size(), 2u) << result.out;
    const std::string sepa = document["files"][0];
    const std::string axz = document["files"][1];
    EXPECT_EQ(std::filesystem::path(sepa).filename(), "DTA00001.xml");
    EXPECT_EQ(std::filesystem::path(axz).filename(), "AXZ00001.xml");
    EXPECT_EQ(ValidateOutputFile(sepa), "");
    EXPECT_EQ(ValidateOutputFileGbic(sepa), "");
    EXPECT_EQ(ValidateOutputFile(axz), "");   // ISO schema; the banks publish no AXZ subset
    // Counts only refused payments; the four AXZ payments are not left out because they have their
    // own file.
    EXPECT_EQ(document["paymentsLeftOut"], 1);
    ASSERT_EQ(document["payments"].size(), 10u);
    std::map<std::string, int> counts;
    for (const auto& payment : document["payments"])
        ++counts[payment["destination"].get<std::string>()];
    EXPECT_EQ(counts["SEPA"], 5);
    EXPECT_EQ(counts["AXZ"], 4);
    EXPECT_EQ(counts["abgelehnt"], 1);
    // The cheque is the tenth and last payment, so its index is 9.
    const auto& cheque = document["payments"][9];
    EXPECT_EQ(cheque["destination"], "abgelehnt");
    EXPECT_NE(cheque["reason"].get<std::string>().find("Feld T22"), std::string::npos);
    // Together the two files carry every payment that was not refused, each once.
    EXPECT_EQ(CountOf(ReadFileText(sepa), "<CdtTrfTxInf>"), 5);
    // 5 in the SEPA file plus 4 here makes 9, which is the 10 payments minus the 1 refused cheque.
    EXPECT_EQ(CountOf(ReadFileText(axz), "<CdtTrfTxInf>"), 4);
    // The summary may be any one of the messages; the two adjacent literals join into one search
    // string.
    bool summary = false;
    for (const auto& message : document["messages"])
        summary = summary || message.get<std::string>().find("DTAZV: 5 Zahlung(en) in die SEPA-Datei, 4 als "
                                                             "Auslandszahlung") != std::string::npos;
    EXPECT_TRUE(summary) << result.out;
}

TEST_F(ForeignPaymentsCli, OlderFormatKeepsTheOldMessageAndWritesNoAxzFile)
{
    const std::string input = Input("mixed.dtazv", BuildDtazvFile(MixedDtazvFile(10)));
    // With format 3.0 the foreign payments are not split off, so the run fails with the older
    // message.
    const CliResult result = Run({"convert", input, "-o", dir.File("out"), "--format", "3.0"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("Nur EUR Überweisungen mit BIC und IBAN in den SEPA Raum können konvertiert werden!"),
              std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("out/AXZ00001.xml")));
}

TEST_F(ForeignPaymentsCli, InfoShowsWherePaymentsGo)
{
    const std::string input = Input("mixed.dtazv", BuildDtazvFile(MixedDtazvFile(10)));
    const CliResult text = Run({"info", input});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    // The text listing shows each payment with a number, its creditor name and its destination.
    EXPECT_NE(text.out.find("2. ACME TOOLS INC, "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Auslandszahlung AXZ"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find(": SEPA"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("abgelehnt (Schecks"), std::string::npos) << text.out;
    const CliResult json = Run({"info", "--json", input});
    const auto document = nlohmann::json::parse(json.out);
    // payments[1] is the second payment of the first input file.
    EXPECT_EQ(document["files"][0]["payments"][1]["destination"], "AXZ");
}

TEST_F(ForeignPaymentsCli, TownsTableRoundTrip)
{
    DtazvFileRecipe recipe = MixedDtazvFile(2);
    recipe.payments[1].creditorLines[2] = "";   // the dollar payment without town
    const std::string input = Input("towns.dtazv", BuildDtazvFile(recipe));
    const std::string table = dir.File("towns.csv");
    const CliResult exported = Run({"convert", input, "-o", dir.File("out"), "--export-address-data", table});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    // Exporting the table writes no SEPA file.
    EXPECT_FALSE(std::filesystem::exists(dir.File("out/DTA00001.xml")));
    std::string rows = ReadFileText(table);
    ASSERT_NE(rows.find("ACME TOOLS INC;US;100 MAIN STREET;;;\r\n"), std::string::npos) << rows;
    // rfind hits the ACME row, which must be the last row: "...STREET;;;\r\n" becomes
    // "...STREET;;10001;NEW YORK\r\n". The field after the street stays empty.
    rows.replace(rows.rfind(";;\r\n"), 4, ";10001;NEW YORK\r\n");
    dir.Write("towns.csv", rows);
    // The same input is converted again, this time reading the edited table, so the town is filled
    // in.
    const CliResult converted = Run({"convert", input, "-o", dir.File("out"), "--address-data", table});
    EXPECT_EQ(converted.exitCode, 0) << converted.err;
    const std::string axz = ReadFileText(dir.File("out/AXZ00001.xml"));
    EXPECT_NE(axz.find("<TwnNm>NEW YORK</TwnNm>"), std::string::npos) << axz;
    // Without the table the payment is refused and the way to give the town is named.
    const CliResult refused = Run({"convert", input, "-o", dir.File("out")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("--export-address-data"), std::string::npos) << refused.err;
}

}  // namespace
