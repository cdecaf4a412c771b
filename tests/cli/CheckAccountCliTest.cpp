#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/TestSupport.h"

namespace {

TEST(CheckAccountCli, MethodFromTheDirectory)
{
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
    const auto unknown = RunCli({"check-account", "99999999", "1234"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.out.empty());
    EXPECT_NE(unknown.err.find("Die Bankleitzahl 99999999 ist unbekannt."), std::string::npos);

    const auto unknownJson = RunCli({"check-account", "99999999", "1234", "--json"});
    EXPECT_EQ(nlohmann::json::parse(unknownJson.out)["error"], "Die Bankleitzahl 99999999 ist unbekannt.");

    const auto badMethod = RunCli({"check-account", "--method", "123", "10010010", "1234"});
    EXPECT_EQ(badMethod.exitCode, 2);
    EXPECT_NE(badMethod.err.find("Unbekannte Prüfziffernmethode: 123"), std::string::npos);

    EXPECT_EQ(RunCli({"check-account", "10010010"}).exitCode, 2);
    EXPECT_EQ(RunCli({"check-account", "--stdin", "--json"}).exitCode, 2);
}

// One tab-separated line per input line, in order, bad lines included.
TEST(CheckAccountCli, StdinKeepsLineForLine)
{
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
