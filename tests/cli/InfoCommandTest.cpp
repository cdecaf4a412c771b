#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "testdata/DtaTestFileWriter.h"
#include "support/TestSupport.h"

namespace {

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Two logical files: credit transfers with a reference, direct debits without.
struct InfoFiles {
    TempDir dir;
    std::string dtaus = dir.File("mixed.dta");
    std::string dtazv = dir.File("foreign.dtazv");
    InfoFiles()
    {
        DtausLogicalFileRecipe credit;
        credit.senderName = "M]LLER HANDEL";
        credit.reference = "1234567890";
        DtausOrderRecipe order;
        order.bankCode = "10010010";
        order.account = "2599100003";
        order.amountCents = 123456789;
        order.name = "EMPF[NGER";
        credit.orders = {order, order};
        credit.orders[1].bankCode = "50010517";
        credit.orders[1].account = "532013000";
        credit.orders[1].amountCents = 11;
        DtausLogicalFileRecipe debit = SampleDtausLogicalFile("LK", 3, 1);
        debit.bankCode = "87654321";   // not in the bank directory
        dir.Write("mixed.dta", BuildDtausFile({credit, debit}));

        DtazvFileRecipe foreign = SampleDtazvFile(2);
        foreign.payments[0].wholeUnits = 10;
        foreign.payments[0].thousandths = 500;
        foreign.payments[1].wholeUnits = 20;
        foreign.payments[1].thousandths = 700;
        dir.Write("foreign.dtazv", BuildDtazvFile(foreign));
    }
};

}  // namespace

TEST(InfoCommand, ShowsEachLogicalFileOfADtausFile)
{
    InfoFiles files;
    CliResult result = RunCli({"info", files.dtaus});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::string& out = result.out;
    EXPECT_TRUE(Contains(out, "Logische Datei 1 von 2 logischen Dateien"));
    EXPECT_TRUE(Contains(out, "Logische Datei 2 von 2 logischen Dateien"));
    EXPECT_TRUE(Contains(out, "Typ:                  Überweisungen\n"));
    EXPECT_TRUE(Contains(out, "Typ:                  Lastschriften\n"));
    EXPECT_TRUE(Contains(out, "Auftraggeber:         MÜLLER HANDEL\n"));
    EXPECT_TRUE(Contains(out, "BLZ/Konto:            37040044  532013000\n"));
    EXPECT_TRUE(Contains(out, "Bank:                 Commerzbank Köln\n"));
    EXPECT_TRUE(Contains(out, "Bank:                 Unbekannt\n"));
    EXPECT_TRUE(Contains(out, "Referenz:             1234567890\n"));
    EXPECT_TRUE(Contains(out, "Referenz:             <Keine>\n"));
    EXPECT_TRUE(Contains(out, "Anzahl Transaktionen: 2\n"));
    EXPECT_TRUE(Contains(out, "Summe der Beträge:    1.234.568,00\n"));
    EXPECT_TRUE(Contains(out, "Summe Kontonummern:   3.131.113.003\n"));
    EXPECT_TRUE(Contains(out, "Summe Bankleitzahlen: 60.020.527\n"));
}

TEST(InfoCommand, ShowsDtazvHeaderCountAndWholeUnitTotal)
{
    InfoFiles files;
    CliResult result = RunCli({"info", files.dtazv});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(Contains(result.out, "Erstellungsdatum:                       01.02.2024\n"));
    EXPECT_TRUE(Contains(result.out, "Ausführungsdatum:                       05.02.2024\n"));
    EXPECT_TRUE(Contains(result.out, "BLZ/Kundennummer:                       37040044  532013000\n"));
    EXPECT_TRUE(Contains(result.out, "Anzahl Zahlungen:                       2\n"));
    // The payments add up to 31,20; the Z-record carries their whole units only, and says so.
    EXPECT_TRUE(Contains(result.out, "Summe EUR:                              31,20\n")) << result.out;
    EXPECT_TRUE(Contains(result.out, "Kontrollsumme Z-Satz (ganze Einheiten): 30,00\n"));
    EXPECT_FALSE(Contains(result.out, "Summe über alle Währungen"));
}

TEST(InfoCommand, JsonDocumentForScripts)
{
    InfoFiles files;
    CliResult result = RunCli({"info", "--json", files.dtaus, files.dtazv});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    auto document = nlohmann::json::parse(result.out);
    ASSERT_EQ(document["files"].size(), 2u);
    const auto& dtaus = document["files"][0];
    EXPECT_EQ(dtaus["type"], "DTAUS");
    EXPECT_EQ(dtaus["logicalFileCount"], 2);
    EXPECT_EQ(dtaus["logicalFiles"][0]["type"], "Überweisungen");
    EXPECT_EQ(dtaus["logicalFiles"][0]["senderName"], "MÜLLER HANDEL");
    EXPECT_EQ(dtaus["logicalFiles"][0]["amountTotal"], "1234568.00");
    EXPECT_EQ(dtaus["logicalFiles"][0]["accountTotal"], "3.131.113.003");
    EXPECT_EQ(dtaus["logicalFiles"][0]["bankName"], "Commerzbank Köln");
    EXPECT_TRUE(dtaus["logicalFiles"][1]["bankName"].is_null());
    EXPECT_EQ(dtaus["logicalFiles"][1]["kind"], "LK");
    EXPECT_EQ(dtaus["logicalFiles"][1]["orderCount"], 3);
    const auto& dtazv = document["files"][1];
    EXPECT_EQ(dtazv["type"], "DTAZV");
    EXPECT_EQ(dtazv["orderCount"], 2);
    EXPECT_EQ(dtazv["amountTotal"], "30.00");
    EXPECT_EQ(dtazv["sumsByCurrency"], nlohmann::json({{"EUR", "31.20"}}));
    EXPECT_EQ(dtazv["creationDate"], "2024-02-01");
}

TEST(InfoCommand, RejectedFilesGiveTheReadersMessage)
{
    TempDir dir;
    dir.Write("text.txt", std::string(400, 'x'));
    struct Case { std::string file; std::string message; };
    const Case kCases[] = {
        {"text.txt", "ist keine gültige DTAUS- oder DTAZV-Datei!"},
        {"dtaus-wrong-count", "Kontrollsummen sind fehlerhaft: Anzahl der Aufträge laut E-Satz "},
        {"dtaus-amount-blanks", "Betragsangaben fehlerhaft (2)!"},
        {"dtaus-crlf-after-e", "DTAUS-Dateilänge fehlerhaft!"},
        {"dtazv-wrong-amount-total", "DTAZV-Kontrollsummen fehlerhaft!"},
        {"dtazv-no-z-record", "DTAZV-Dateiaufbau fehlerhaft!"},
        {"dtazv-bytes-after-z", "ist keine gültige DTAUS- oder DTAZV-Datei!"},
        {"missing.dta", "Datei konnte nicht geöffnet werden"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.file);
        if (const BrokenDtaVariant* variant = FindBrokenDtaVariant(c.file))
            dir.Write(c.file, variant->build());
        CliResult result = RunCli({"info", dir.File(c.file)});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(Contains(result.err, c.message)) << result.err;
    }
}

TEST(InfoCommand, GoodFilesAreShownBesideABadOne)
{
    InfoFiles files;
    files.dir.Write("bad.dta", FindBrokenDtaVariant("dtaus-wrong-count")->build());
    CliResult result = RunCli({"info", "--json", files.dtaus, files.dir.File("bad.dta")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(Contains(result.err, "Kontrollsummen sind fehlerhaft: Anzahl der Aufträge laut E-Satz "));
    auto document = nlohmann::json::parse(result.out);
    ASSERT_EQ(document["files"].size(), 2u);
    EXPECT_EQ(document["files"][0]["type"], "DTAUS");
    EXPECT_TRUE(Contains(document["files"][1]["error"].get<std::string>(), "Kontrollsummen sind fehlerhaft: Anzahl der Aufträge laut E-Satz "));
}
