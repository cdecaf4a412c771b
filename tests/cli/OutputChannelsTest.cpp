#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "support/TestSupport.h"

namespace {

// Runs the program through the shell with standard output closed; exit code and stderr.
CliResult RunWithOutputClosed(const std::string& arguments, const TempDir& dir)
{
    const std::string command = "ORBELIN_SETTINGS_DIR='" + dir.Path().string() + "' '" + ORBELIN_CLI_PATH + "' " +
                                arguments + " >&- 2>'" + dir.File("stderr.txt") + "'";
    const int status = std::system(command.c_str());
    CliResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = ReadFileText(dir.File("stderr.txt"));
    return result;
}

}  // namespace

// Every command writes its results to standard output; closed, it says so and does nothing.
TEST(OutputChannels, ClosedStandardOutputIsNamed)
{
    TempDir dir;
    dir.Write("input.dta", "not a DTA file");
    const char* const kCommands[] = {
        "bank 37040044",
        "iban 37040044 532013000",
        "check-account 37040044 532013000",
        "validate iban DE89370400440532013000",
        "bic get 37040044",
        "settings",
        "bank-data status",
        "info input.dta",
    };
    for (const char* arguments : kCommands) {
        SCOPED_TRACE(arguments);
        const CliResult result = RunWithOutputClosed(arguments, dir);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "Die Standardausgabe ist geschlossen; orbelin-cli schreibt seine Ergebnisse dorthin. "
                              "Es wurde nichts getan.\n");
    }
}

TEST(OutputChannels, BicGetNamesWhereEachBicComesFrom)
{
    TempDir dir;
    const std::string settings = dir.File("Orbelin.INI");
    struct Case {
        std::vector<std::string> before;   // run first
        std::string bankCode;
        std::string shown;
    };
    const Case kCases[] = {
        {{}, "37040044", "Hinterlegte BIC: (keine)\nBIC aus dem Bankverzeichnis: COBADEFFXXX\n"},
        {{"bic", "set", "10010010", "PBNKDEFF100"}, "10010010",
         "Hinterlegte BIC: PBNKDEFF100\nBIC aus dem Bankverzeichnis: PBNKDEFFXXX\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.bankCode);
        if (!c.before.empty()) {
            std::vector<std::string> before = c.before;
            before.insert(before.end(), {"--settings", settings});
            ASSERT_EQ(RunCli(before).exitCode, 0);
        }
        const CliResult get = RunCli({"bic", "get", c.bankCode, "--settings", settings});
        EXPECT_EQ(get.exitCode, 0) << get.err;
        EXPECT_EQ(get.out, c.shown);
    }
}
