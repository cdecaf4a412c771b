/*
 * Runs the CLI's bank lookup and validate commands, checking text output, --json output and exit
 * codes. A found or valid input exits 0, an unknown code or invalid value exits 1, and a usage
 * error exits 2. In text mode the German messages go to stderr with a trailing newline. With
 * --json, one parseable document is always written to stdout, even when the lookup or check fails.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/TestSupport.h"

TEST(BankCommand, ShowsTheEntry)
{
    // A bank code marked as withdrawn shows its successor code in the text output, next to its
    // name and BIC.
    CliResult result = RunCli({"bank", "26760005"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Raiff- u VB Nordhorn -alt-"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("GENODEF1NDH"), std::string::npos);
    EXPECT_NE(result.out.find("Nachfolge-BLZ 28069956"), std::string::npos);

    result = RunCli({"bank", "37040044", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto entry = nlohmann::json::parse(result.out);
    // The bank data hold names in another encoding; the JSON output must carry them as UTF-8, so
    // the umlaut compares equal to this source literal.
    EXPECT_EQ(entry["name"], "Commerzbank Köln");   // converted to UTF-8
    EXPECT_EQ(entry["methodCode"], "13");
    EXPECT_EQ(entry["ibanRule"], 503);
    EXPECT_EQ(entry["bics"], nlohmann::json::array({"COBADEFFXXX"}));
    EXPECT_EQ(entry["markedForDeletion"], false);

    result = RunCli({"bank", "12070000", "--json"});
    ASSERT_EQ(result.exitCode, 0);
    // One bank code can list many BICs in the built-in data; this one has 37, all in a single JSON
    // array.
    EXPECT_EQ(nlohmann::json::parse(result.out)["bics"].size(), 37u);
}

TEST(BankCommand, UnknownBankCode)
{
    // Seven digits, nine digits and a well-formed code missing from the data all give the same
    // message and exit 1, with nothing on stdout.
    for (const char* code : {"1207000", "012070000", "99999999"}) {
        SCOPED_TRACE(code);
        CliResult result = RunCli({"bank", code});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, std::string("Die Bankleitzahl ") + code + " ist unbekannt.\n");
    }
    CliResult result = RunCli({"bank", "1207000", "--json"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(nlohmann::json::parse(result.out)["found"], false);
    // The expected bankCode is the UTF-8 encoding of code point U+00FF, so the stray byte is
    // echoed as that character instead of breaking the JSON.
    result = RunCli({"bank", "\xFF", "--json"});   // not UTF-8: still one JSON document
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(nlohmann::json::parse(result.out)["bankCode"], "\xC3\xBF");
    // A bank command without a code is a usage error, exit 2.
    EXPECT_EQ(RunCli({"bank"}).exitCode, 2);
}

TEST(ValidateCommand, ExitCodesAndMessages)
{
    // Each case runs twice, once as text and once with --json. In text mode stderr stays empty
    // when valid. The JSON message field is compared even when it is empty.
    struct Case { std::vector<std::string> args; int exitCode; const char* message; };
    const Case kCases[] = {
        {{"iban", "IBAN DE89 3704 0044 0532 0130 00"}, 0, ""},
        {{"iban", "DE88370400440532013000"}, 1, "IBAN ist ungültig!"},
        {{"iban", "DE8937040044053201300"}, 1, "IBAN für dieses Land hat die Länge 22!"},
        {{"iban", "--country", "DE", "AT611904300234573201"}, 1,
         "2-stelliger Ländercode der IBAN lautet DE!"},
        {{"iban", "--country", "AT", "AT611904300234573201"}, 0, ""},
        {{"bic", "COBADEFFXXX"}, 0, ""},
        {{"bic", "cobadeff"}, 0, ""},
        {{"bic", "BNPAFRPP"}, 1, "Bitte erfassen Sie eine gültige BIC für ein deutsches Institut!"},
        {{"creditor-id", "DE98ZZZ09999999999"}, 0, ""},
        {{"creditor-id", "DE98ZZZ0999999999A"}, 1,
         "Für dieses Land ist der nationale Anteil der Gläubigeridentifikation 11-stellig "
         "numerisch mit einer führenden '0'."},
        {{"iban", "\xFF\xFE"}, 1, "IBAN zu kurz"},
        {{"creditor-id", "Ä"}, 1,
         "Gläubigeridentifikation beginnt mit 2-stelligem Ländercode + 2 Prüfziffern"},
    };
    for (const auto& c : kCases) {
        std::vector<std::string> args = {"validate"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The last argument is the value being validated, so a failing case names its input.
        SCOPED_TRACE(args.back());
        CliResult result = RunCli(args);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.err, c.exitCode == 0 ? std::string() : c.message + std::string("\n"));

        args.push_back("--json");
        result = RunCli(args);
        EXPECT_EQ(result.exitCode, c.exitCode);
        const auto document = nlohmann::json::parse(result.out);
        EXPECT_EQ(document["valid"], c.exitCode == 0);
        EXPECT_EQ(document["message"], c.message);
    }
    // An unknown kind of value, and --country given for a BIC, are both usage errors (exit 2)
    // rather than invalid values.
    EXPECT_EQ(RunCli({"validate", "swift", "X"}).exitCode, 2);
    EXPECT_EQ(RunCli({"validate", "bic", "COBADEFF", "--country", "DE"}).exitCode, 2);
}
