/*
 * Runs check-account for one bank code and account, taking the check-digit method from the bank
 * data or forcing one with --method. The --stdin mode reads many lines. Text output lists the
 * result, method and account; --json gives them as fields, or an error field. Result 1 means valid
 * and 0 invalid. A single check exits with that outcome or 2 on bad arguments, while --stdin
 * reports each faulty line in its own output line and still exits 0.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/TestSupport.h"

namespace {

TEST(CheckAccountCli, MethodFromTheDirectory)
{
    // Leading zeros are dropped from the shown account, so 0000138301 is printed as 138301.
    const auto valid = RunCli({"check-account", "10010010", "0000138301"});
    EXPECT_EQ(valid.exitCode, 0);
    EXPECT_NE(valid.out.find("Ergebnis:           1 (Kontonummer gültig)"), std::string::npos);
    EXPECT_NE(valid.out.find("Prüfziffernmethode: 24"), std::string::npos);
    EXPECT_NE(valid.out.find("Kontonummer:        138301"), std::string::npos);

    const auto invalid = RunCli({"check-account", "10010010", "138302"});
    EXPECT_EQ(invalid.exitCode, 1);
    EXPECT_NE(invalid.out.find("Ergebnis:           0 (Kontonummer ungültig)"), std::string::npos);
}

TEST(CheckAccountCli, JsonShowsTheAccountAsTheMethodLeftIt)
{
    // The method is accepted in lower case and reported upper-case. accountOut is the account as
    // the method left it, 123456600, not the input digits.
    const auto run = RunCli({"check-account", "--method", "c7", "10020000", "0001234566", "--json"});
    EXPECT_EQ(run.exitCode, 0);
    const auto document = nlohmann::json::parse(run.out);
    EXPECT_EQ(document["result"], 1);
    EXPECT_EQ(document["method"], "C7");
    EXPECT_EQ(document["accountOut"], "123456600");
    EXPECT_EQ(document["bankCode"], "10020000");
}

TEST(CheckAccountCli, Failures)
{
    // An unknown bank code writes only to stderr and exits 1; in JSON mode the same text is the
    // error field.
    const auto unknown = RunCli({"check-account", "99999999", "1234"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.out.empty());
    EXPECT_NE(unknown.err.find("Die Bankleitzahl 99999999 ist unbekannt."), std::string::npos);

    const auto unknownJson = RunCli({"check-account", "99999999", "1234", "--json"});
    EXPECT_EQ(nlohmann::json::parse(unknownJson.out)["error"], "Die Bankleitzahl 99999999 ist unbekannt.");

    // A method code that is not a known one is a usage error, exit 2, with the code named.
    const auto badMethod = RunCli({"check-account", "--method", "123", "10010010", "1234"});
    EXPECT_EQ(badMethod.exitCode, 2);
    EXPECT_NE(badMethod.err.find("Unbekannte Prüfziffernmethode: 123"), std::string::npos);

    // A missing account, and --stdin combined with --json, are refused as usage errors.
    EXPECT_EQ(RunCli({"check-account", "10010010"}).exitCode, 2);
    EXPECT_EQ(RunCli({"check-account", "--stdin", "--json"}).exitCode, 2);
}

// One tab-separated line per input line, in order, bad lines included.
TEST(CheckAccountCli, StdinKeepsLineForLine)
{
    // Each output line has five columns: bank code, account, result, method and the account as the
    // method left it. A CRLF line is read like an LF line. A third field overrides the method, so
    // 1234566 under 13 comes back as 123456600. An empty line and a line with four fields both
    // give the format hint. An unknown method X9 gives result 0. Account 0 gives -1 with an empty
    // last column.
    const auto run = RunCli({"check-account", "--stdin"},
                            "37040044 532013000\n"
                            "\n"
                            "99999999 1\n"
                            "10010010 138301\r\n"
                            "10020000 1234566 13\n"
                            "10020000 1 X9\n"
                            "1 2 3 4\n"
                            "10010010 0\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              "37040044\t532013000\t1\t13\t532013000\n"
              "\t\tFehler\t\tErwartet: BLZ KONTO [METHODE]\n"
              "99999999\t1\tFehler\t\tDie Bankleitzahl 99999999 ist unbekannt.\n"
              "10010010\t138301\t1\t24\t138301\n"
              "10020000\t1234566\t1\t13\t123456600\n"
              "10020000\t1\t0\tX9\t1\n"
              "1\t2\tFehler\t\tErwartet: BLZ KONTO [METHODE]\n"
              "10010010\t0\t-1\t24\t\n");
}

}  // namespace

// An overlong line, or input without any line end, is one error line; the lines after it go on.
TEST(CheckAccountCli, StdinLinesAreBounded)
{
    TempDir dir;
    // 4097 characters is one over the limit. 8 << 20 characters is 8 MiB with no line end at all.
    const std::string huge(4097, '1');
    const std::string endless(8 << 20, '7');
    const std::string ibanError = "\t\t\tZeile ungültig: länger als 4096 Zeichen\n";
    const std::string checkError = "\t\tFehler\t\tZeile länger als 4096 Zeichen\n";
    const std::string ibanGood = "DE89370400440532013000\tCOBADEFFXXX\t0\tKontonummer gültig\n";
    const std::string checkGood = "37040044\t532013000\t1\t13\t532013000\n";
    struct Case {
        // Only names each case in the trace output.
        const char* attack;
        std::vector<std::string> command;
        std::string input;
        std::string output;
    };
    // The iban command gets a settings file that this test never writes.
    const std::vector<std::string> iban = {"iban", "--stdin", "--settings", dir.File("Empty.INI")};
    const std::vector<std::string> check = {"check-account", "--stdin"};
    const Case kCases[] = {
        {"iban: long line between good ones", iban, "37040044 532013000\n" + huge + "\n37040044 532013000\n",
         ibanGood + ibanError + ibanGood},
        {"iban: 4096 characters are still a line", iban, "37040044 532013000" + std::string(4078, ' ') + "\n",
         ibanGood},
        {"iban: no line end at all", iban, endless, ibanError},
        {"check-account: long line between good ones", check, "37040044 532013000\n" + huge + "\r\n37040044 532013000\n",
         checkGood + checkError + checkGood},
        {"check-account: no line end at all", check, endless, checkError},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.attack);
        const CliResult run = RunCli(c.command, c.input);
        // An overlong line is an error line in the output, not a failed run, so the exit code
        // stays 0.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.output);
    }
}
