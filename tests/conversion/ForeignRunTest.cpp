// The foreign-payment documents of a run beside its SEPA file: the rows for the result list, the
// refusals and the summary, and what stays unwritten when the SEPA file was not written.
#include <algorithm>
#include <filesystem>

#include "conversion/ForeignRun.h"
#include "ConversionTestSupport.h"

namespace {

class ForeignRun : public ConversionFixture {
protected:
    // MixedDtazvFile(10): five SEPA payments, four foreign ones (USD, Euro-equivalent in rupees,
    // JPY, CHF) and a cheque that is refused.
    void AddMixedFile()
    {
        dir.Write("gemischt.dtazv", BuildDtazvFile(MixedDtazvFile(10)));
        ScriptedInteraction interaction;
        // Set before AddFiles: the flag is read while the file is added, so it decides whether the
        // foreign payments are kept in foreignFiles at all.
        // ListWithoutForeignPaymentsKeptWritesNothing reads the same file without it and gets
        // nothing to write.
        list.keepForeignPayments = true;
        list.AddFiles({dir.File("gemischt.dtazv")}, interaction);
        // A failed ASSERT here only returns from this helper, not from the calling test, so a test
        // that goes on still sees the list as it stands.
        ASSERT_EQ(list.foreignFiles.size(), 1u);
    }
};

TEST_F(ForeignRun, WritesOneDocumentWithItsRowAndNamesTheRefusal)
{
    AddMixedFile();
    // The fourth argument says the SEPA file was written. With it true and the fixture's own
    // folder, the four foreign payments go into a single AXZ document.
    const ForeignRunResult result = WriteForeignPayments(list, Options(), AxzOptions{}, true, now, nullptr);
    ASSERT_EQ(result.written.size(), 1u);
    const WrittenFile& file = result.written[0];
    EXPECT_EQ(std::filesystem::path(file.path).filename(), "AXZ00001.xml");
    EXPECT_EQ(file.orderType, "AXZ");
    EXPECT_EQ(file.payments, 4);
    EXPECT_EQ(CountOf(ReadFileText(file.path), "<CdtTrfTxInf>"), 4);
    // One sum per currency; the Euro-equivalent payment counts in euro.
    std::vector<std::string> currencies;
    // The sums are pairs of currency code and amount. Each amount must be above zero, so none of
    // the four currencies may sum to nothing.
    for (const auto& [currency, amount] : file.sums) {
        currencies.push_back(currency);
        EXPECT_GT(amount.Units(), 0) << currency;
    }
    // The order of the sums is not what is checked here, only the set, so they are sorted before
    // the comparison.
    std::sort(currencies.begin(), currencies.end());
    EXPECT_EQ(currencies, (std::vector<std::string>{"CHF", "EUR", "JPY", "USD"}));
    // The counts add up to the ten payments of MixedDtazvFile(10): 5 SEPA + 4 foreign + 1 refused.
    // No failures are expected, since both the SEPA file and the folder are there.
    EXPECT_EQ(result.sepa, 5);
    EXPECT_EQ(result.payments, 4);
    EXPECT_EQ(result.refused, 1);
    EXPECT_EQ(result.failed, 0);
    ASSERT_EQ(result.refusals.size(), 1u);
    // rfind with position 0 only matches at the start, so this checks that the refusal begins with
    // the prefix.
    EXPECT_EQ(result.refusals[0].rfind("Nicht umgewandelt: ", 0), 0u) << result.refusals[0];
    EXPECT_TRUE(result.failures.empty());
    EXPECT_EQ(result.summary, "DTAZV: 5 Zahlung(en) in die SEPA-Datei, 4 als Auslandszahlung in " + file.path +
                                  " (EBICS-Auftragsart AXZ), 1 abgelehnt.");
}

TEST_F(ForeignRun, SumsKeepThousandthsOfTheirCurrency)
{
    // The document is built in memory, with no file, so ForeignSums is tested on its own.
    CAxzDocument document;
    document.blocks.resize(2);
    CAxzTransaction dinars;
    dinars.amount = {1250, 3, "KWD"};
    CAxzTransaction dollars;
    dollars.amount = {100000, 2, "USD"};
    document.blocks[0].transactions = {dinars, dollars};
    // The same KWD transaction sits in both blocks. The sums therefore gather across blocks, and
    // the test expects one entry per currency: KWD first, then USD.
    document.blocks[1].transactions = {dinars};
    const auto sums = ForeignSums(document);
    ASSERT_EQ(sums.size(), 2u);
    EXPECT_EQ(sums[0].first, "KWD");
    EXPECT_EQ(sums[0].second, Amount::FromUnits(25000));   // 2 × 1.250 KWD
    EXPECT_EQ(sums[1].first, "USD");
    EXPECT_EQ(sums[1].second, Amount::FromCents(10000));
}

TEST_F(ForeignRun, NothingWrittenWithoutTheSepaFileOrTheFolder)
{
    struct Case {
        const char* name;
        bool sepaWritten;
        const char* folder;   // empty: the fixture's output folder
        const char* failure;
    };
    const Case kCases[] = {
        {"SEPA file not written", false, "", "weil die SEPA-Datei nicht geschrieben wurde"},
        {"folder missing", true, "fehlt", "existiert nicht"},
    };
    // Each case rebuilds the list. Clear comes first, otherwise the second AddMixedFile would
    // leave two foreign files and its size check of 1 would fail.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        list.Clear();
        AddMixedFile();
        ConversionSettings options = Options();
        // An empty folder string keeps the folder of Options(). "fehlt" names a subfolder of the
        // temporary directory that is never created.
        if (*c.folder != '\0')
            options.outputFolder = dir.File(c.folder);
        const ForeignRunResult result = WriteForeignPayments(list, options, AxzOptions{}, c.sepaWritten, now, nullptr);
        EXPECT_TRUE(result.written.empty());
        // The four foreign payments count as failed, not refused: the cheque stays the only
        // refusal whatever stopped the writing.
        EXPECT_EQ(result.failed, 4);
        EXPECT_EQ(result.refused, 1);
        ASSERT_EQ(result.failures.size(), 1u);
        EXPECT_NE(result.failures[0].find(c.failure), std::string::npos) << result.failures[0];
        EXPECT_NE(result.summary.find(", 0 als Auslandszahlung, 1 abgelehnt."), std::string::npos) << result.summary;
        // The default output folder is checked in both cases, so the missing-folder case also
        // proves nothing fell back to it.
        EXPECT_FALSE(std::filesystem::exists(outputFolder + "/AXZ00001.xml"));
    }
}

TEST_F(ForeignRun, ListWithoutForeignPaymentsKeptWritesNothing)
{
    dir.Write("gemischt.dtazv", BuildDtazvFile(MixedDtazvFile(10)));
    ScriptedInteraction interaction;
    // keepForeignPayments is not set here, so the foreign payments of the same mixed file are not
    // kept for this run.
    list.AddFiles({dir.File("gemischt.dtazv")}, interaction);   // as a run of an older version reads it
    const ForeignRunResult result = WriteForeignPayments(list, Options(), AxzOptions{}, true, now, nullptr);
    EXPECT_TRUE(result.written.empty());
    EXPECT_TRUE(result.summary.empty());
    EXPECT_EQ(result.refused + result.failed + result.payments, 0);
}

TEST_F(ForeignRun, RemovedFileTakesItsForeignPaymentsAlong)
{
    AddMixedFile();
    dir.Write("andere.dtazv", BuildDtazvFile(MixedDtazvFile(10, 1)));
    ScriptedInteraction interaction;
    list.AddFiles({dir.File("andere.dtazv")}, interaction);
    ASSERT_EQ(list.entries.size(), 2u);
    ASSERT_EQ(list.foreignFiles.size(), 2u);
    // Index 0 is gemischt.dtazv, the first file added. Removing its entry must also drop its
    // foreign file, leaving only andere.dtazv.
    list.Remove(0);
    ASSERT_EQ(list.foreignFiles.size(), 1u);
    EXPECT_EQ(list.foreignFiles[0].path, dir.File("andere.dtazv"));
    const ForeignRunResult result = WriteForeignPayments(list, Options(), AxzOptions{}, true, now, nullptr);
    // What is written or refused must match exactly the AXZ and refused payments of the remaining
    // file, so nothing of the removed file gets through.
    EXPECT_EQ(result.payments + result.refused, list.foreignFiles[0].Count(PaymentDestination::Axz) +
                                                    list.foreignFiles[0].Count(PaymentDestination::Refused));
}

}  // namespace
