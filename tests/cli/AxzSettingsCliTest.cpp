// The open points of the foreign-payment document as stored settings: orbelin-cli settings shows
// and sets them, convert follows them, and convert's flags override them for one run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/OutputChecks.h"
#include "support/TestSupport.h"
#include "testdata/DtaTestFileWriter.h"

namespace {

// Each test gets its own TempDir and an environment built from it, so settings stored by one test
// never reach another.
class AxzSettingsCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        environment = ConversionEnvironment(dir);
        dir.Write("mixed.dtazv", BuildDtazvFile(MixedDtazvFile(10)));
    }
    CliResult Run(const std::vector<std::string>& arguments) { return RunCli(arguments, "", environment); }
    // Reads the settings back through the CLI's own --json output, the same source convert later
    // loads them from.
    nlohmann::json StoredOptions()
    {
        const CliResult result = Run({"settings", "--json"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return nlohmann::json::parse(result.out)["options"];
    }
    // The foreign-payment document of a conversion with these extra arguments.
    std::string Axz(const std::vector<std::string>& flags)
    {
        // Every conversion writes into a new directory out1, out2, …, so a document from an
        // earlier run can never be read as this one's.
        ++runs;
        const std::string out = dir.File("out" + std::to_string(runs));
        std::filesystem::create_directories(out);
        std::vector<std::string> arguments = {"convert", dir.File("mixed.dtazv"), "-o", out, "--again",
                                              "--now", "2026-11-17T09:30:00"};
        arguments.insert(arguments.end(), flags.begin(), flags.end());
        const CliResult result = Run(arguments);
        // Exit 1 is expected even though AXZ00001.xml is written: the run fails on the refused
        // item but still produces the document read below.
        EXPECT_EQ(result.exitCode, 1) << result.err;   // the cheque is refused
        return ReadFileText(out + "/AXZ00001.xml");
    }

    TempDir dir;
    std::vector<std::string> environment;
    int runs = 0;
};

// With nothing stored, NURG and priority are 0 and the charges account is 1. The document then has
// URGP codes and no InstrPrty at all.
TEST_F(AxzSettingsCli, DefaultsAreTheReferencesChoices)
{
    const nlohmann::json options = StoredOptions();
    EXPECT_EQ(options["AXZNURG"], 0);
    EXPECT_EQ(options["AXZPRIORITY"], 0);
    EXPECT_EQ(options["AXZCHRGSACCT"], 1);
    const std::string axz = Axz({});
    EXPECT_EQ(CountOf(axz, "<Cd>NURG</Cd>"), 0);
    EXPECT_GT(CountOf(axz, "<Cd>URGP</Cd>"), 0);
    EXPECT_EQ(CountOf(axz, "<InstrPrty>"), 0);
}

TEST_F(AxzSettingsCli, StoredSettingsApplyAndFlagsOverrideThemForOneRun)
{
    // Both options are set in one settings call; the charges account, not named, keeps its
    // default.
    ASSERT_EQ(Run({"settings", "--axz-nurg", "1", "--axz-urgent-priority", "1"}).exitCode, 0);
    const nlohmann::json options = StoredOptions();
    EXPECT_EQ(options["AXZNURG"], 1);
    EXPECT_EQ(options["AXZPRIORITY"], 1);
    EXPECT_EQ(options["AXZCHRGSACCT"], 1);

    const std::string stored = Axz({});
    EXPECT_GT(CountOf(stored, "<Cd>NURG</Cd>"), 0);
    EXPECT_GT(CountOf(stored, "<InstrPrty>HIGH</InstrPrty>"), 0);
    EXPECT_EQ(CountOf(stored, "<Cd>URGP</Cd>"), 0);

    // These two flags undo both stored choices for this run only.
    const std::string overridden = Axz({"--axz-no-nurg", "--axz-urgent-service-level"});
    EXPECT_EQ(CountOf(overridden, "<Cd>NURG</Cd>"), 0);
    EXPECT_EQ(CountOf(overridden, "<InstrPrty>"), 0);
    EXPECT_GT(CountOf(overridden, "<Cd>URGP</Cd>"), 0);
    // The flags changed nothing stored.
    EXPECT_EQ(StoredOptions()["AXZNURG"], 1);

    ASSERT_EQ(Run({"settings", "--axz-nurg", "0"}).exitCode, 0);
    EXPECT_EQ(CountOf(Axz({}), "<Cd>NURG</Cd>"), 0);
    // With NURG stored as 0, the bare --axz-nurg flag switches it on for one run.
    EXPECT_GT(CountOf(Axz({"--axz-nurg"}), "<Cd>NURG</Cd>"), 0);
    EXPECT_EQ(StoredOptions()["AXZPRIORITY"], 1);   // set before, untouched since
}

TEST_F(AxzSettingsCli, SettingsShowsThemAndRefusesOtherValues)
{
    const CliResult shown = Run({"settings"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    // The plain listing has one line per option, name, colon, tab and value, in this order.
    EXPECT_NE(shown.out.find("AXZNURG:\t0\nAXZPRIORITY:\t0\nAXZCHRGSACCT:\t1\n"), std::string::npos) << shown.out;
    // Only 0 and 1 are accepted; 2 is a usage error (exit 2) that leaves the stored value at 1.
    const CliResult refused = Run({"settings", "--axz-charges-account", "2"});
    EXPECT_EQ(refused.exitCode, 2) << refused.err;
    EXPECT_EQ(StoredOptions()["AXZCHRGSACCT"], 1);
    ASSERT_EQ(Run({"settings", "--axz-charges-account", "0"}).exitCode, 0);
    EXPECT_EQ(StoredOptions()["AXZCHRGSACCT"], 0);
}

}  // namespace
