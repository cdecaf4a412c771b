#include <gtest/gtest.h>

#include <algorithm>

#include "ReadHelpers.h"
#include "testdata/DtaTestFileWriter.h"

namespace {

DtausOrderRecipe Order(const char* bankCode, const char* account, std::int64_t cents, const char* name)
{
    DtausOrderRecipe order;
    order.bankCode = bankCode;
    order.account = account;
    order.amountCents = cents;
    order.name = name;
    order.purpose = "RECHNUNG 1";
    return order;
}

DtausLogicalFileRecipe OneOrderFile(std::vector<DtausExtension> extensions)
{
    DtausLogicalFileRecipe spec;
    spec.orders.push_back(Order("10010010", "2599100003", 100, "NAME"));
    spec.orders[0].extensions = std::move(extensions);
    spec.orders.push_back(Order("50010517", "532013000", 200, "ZWEITER"));
    return spec;
}

}  // namespace

TEST(DtausReader, ReadsAllFieldsOfTwoLogicalFiles)
{
    DtausLogicalFileRecipe credit;
    credit.senderName = "ORBELIN TESTFIRMA";
    credit.reference = "0000004711";
    credit.executionDate = "15022024";
    DtausOrderRecipe first = Order("10010010", "2599100003", 123456, "M]LLER, HANS");
    first.customerNumber = "4711";
    first.extensions = {{"01", "ZU H[NDEN"}, {"02", "ZEILE 2"}, {"03", "BUCHHALTUNG"},
                        {"02", "ZEILE 4"}, {"01", "LETZTER NAME"}};
    DtausOrderRecipe second = Order("50010517", "532013000", 1, "\x8E\x99\x9A\xE1 [\\]~");
    second.textKey = "53";
    second.textKeyExtension = "";
    credit.orders = {first, second};
    DtausLogicalFileRecipe debit = SampleDtausLogicalFile("LK", 2, 0);

    DtausRead read = ReadDtausBytes(BuildDtausFile({credit, debit}));
    ASSERT_EQ(read.result, ReadOutcome::Done) << read.reader->lastError;
    CDtausPhy& reader = *read.reader;
    EXPECT_EQ(reader.logicalFileCount, 2);
    EXPECT_EQ(reader.orderCount, 4);
    EXPECT_EQ(reader.GetOrderCount(), 4);

    const CDtausLog& log = *reader.logicalFiles[0];
    EXPECT_EQ(log.owner, &reader);
    EXPECT_EQ(log.kind, "GK");
    EXPECT_FALSE(log.isBankFile);
    EXPECT_EQ(log.bankCode, "37040044");
    EXPECT_EQ(log.account, "532013000");
    EXPECT_EQ(log.senderName, "ORBELIN TESTFIRMA");
    EXPECT_EQ(log.reference, "0000004711");
    EXPECT_EQ(log.creationDate, DateTime(2024, 2, 5, 4, 0, 0));
    EXPECT_EQ(log.executionDate, DateTime(2024, 2, 15, 4, 0, 0));
    EXPECT_EQ(log.currency, "1");
    EXPECT_EQ(log.orderCount, 2);
    EXPECT_EQ(log.amountTotal, Amount::FromCents(123457));
    EXPECT_EQ(log.accountTotal, "3.131.113.003");
    EXPECT_EQ(log.bankCodeTotal, "60.020.527");

    const CCrecord& order = *log.orders[0];
    EXPECT_EQ(order.owner, &log);
    EXPECT_EQ(order.bankCode, "10010010");
    EXPECT_EQ(order.account, "2599100003");
    EXPECT_EQ(order.customerNumber, "00000004711");
    EXPECT_EQ(order.textKey, "51");
    EXPECT_EQ(order.textKeyExtension, "000");
    EXPECT_EQ(order.amount, Amount::FromCents(123456));
    EXPECT_EQ(order.name, "M\xDCLLER, HANS");
    EXPECT_EQ(order.name2, "LETZTER NAME");   // the last part of type 01 wins
    EXPECT_EQ(order.purposeLines, (std::vector<std::string>{"RECHNUNG 1", "ZEILE 2", "ZEILE 4"}));

    const CCrecord& umlauts = *log.orders[1];
    EXPECT_EQ(umlauts.name, "\xC4\xD6\xDC\xDF \xC4\xD6\xDC\xDF");
    EXPECT_EQ(umlauts.textKey, "53");
    EXPECT_EQ(umlauts.textKeyExtension, "");
    EXPECT_EQ(umlauts.customerNumber, "");
    EXPECT_EQ(umlauts.account, "532013000");

    const CDtausLog& second_ = *reader.logicalFiles[1];
    EXPECT_EQ(second_.kind, "LK");
    EXPECT_EQ(second_.reference, "");
    EXPECT_EQ(second_.executionDate, second_.creationDate);
    EXPECT_EQ(second_.orders[0]->textKey, "05");
}

TEST(DtausReader, RecordLengthGivesTheNumberOfBlocks)
{
    struct Case { int parts; const char* lengthField; std::size_t blocks; std::size_t purposeLines; };
    const Case kCases[] = {
        {0, "0187", 2, 1},
        {2, "0245", 2, 2},    // both parts in the second block
        {3, "0274", 3, 4},
        {6, "0361", 3, 7},
        {7, "0390", 4, 8},
        {15, "0622", 6, 14},  // 01, thirteen 02, 03: fourteen lines are accepted
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.parts);
        std::vector<DtausExtension> parts;
        for (int i = 0; i < c.parts; ++i)
            parts.push_back({c.parts == 15 && i == 0 ? "01" : c.parts == 15 && i == 14 ? "03" : "02",
                             "TEIL " + std::to_string(i + 1)});
        if (c.parts == 2)
            parts[0].type = "01";
        DtausLogicalFileRecipe spec = OneOrderFile(parts);
        std::string cRecord = BuildDtausCRecord(spec, spec.orders[0]);
        EXPECT_EQ(cRecord.substr(0, 4), c.lengthField);
        EXPECT_EQ(cRecord.size(), c.blocks * 128);

        DtausRead read = ReadDtausBytes(BuildDtausLogicalFile(spec));
        ASSERT_EQ(read.result, ReadOutcome::Done) << read.reader->lastError;
        const CDtausLog& log = *read.reader->logicalFiles[0];
        ASSERT_EQ(log.orders.GetSize(), 2u);
        EXPECT_EQ(log.orders[0]->purposeLines.size(), c.purposeLines);
        EXPECT_EQ(log.orders[1]->name, "ZWEITER");
    }
}

TEST(DtausReader, ExtensionScan)
{
    // From position 257 on a part of blank type ends the scan although the length announces more.
    DtausLogicalFileRecipe stops = OneOrderFile({{"02", "A"}, {"02", "B"}, {"02", "C"}, {"  ", ""},
                                               {"02", "E"}, {"01", "NICHT GELESEN"}, {"02", "G"}});
    DtausRead read = ReadDtausBytes(BuildDtausLogicalFile(stops));
    ASSERT_EQ(read.result, ReadOutcome::Done) << read.reader->lastError;
    const CCrecord& order = *read.reader->logicalFiles[0]->orders[0];
    EXPECT_EQ(order.purposeLines, (std::vector<std::string>{"RECHNUNG 1", "A", "B", "C"}));
    EXPECT_EQ(order.name2, "");

    // Type 03 is skipped; type 01 in the third block sets the second name; an unknown type in
    // the second block is skipped without ending anything.
    DtausLogicalFileRecipe third = OneOrderFile({{"03", "AUFTRAGGEBER 2"}, {"99", "UNBEKANNT"},
                                               {"01", "NAME IM DRITTEN"}, {"02", "D"}});
    read = ReadDtausBytes(BuildDtausLogicalFile(third));
    ASSERT_EQ(read.result, ReadOutcome::Done) << read.reader->lastError;
    const CCrecord& other = *read.reader->logicalFiles[0]->orders[0];
    EXPECT_EQ(other.name2, "NAME IM DRITTEN");
    EXPECT_EQ(other.purposeLines, (std::vector<std::string>{"RECHNUNG 1", "D"}));
}

TEST(DtausReader, Dates)
{
    struct Case { const char* creation; const char* execution; DateTime created; DateTime executed; };
    const Case kCases[] = {
        {"311299", "", DateTime(1999, 12, 31, 4, 0, 0), DateTime(1999, 12, 31, 4, 0, 0)},
        {"010104", "", DateTime(2004, 1, 1, 4, 0, 0), DateTime(2004, 1, 1, 4, 0, 0)},
        {"050224", "29022024", DateTime(2024, 2, 5, 4, 0, 0), DateTime(2024, 2, 29, 4, 0, 0)},
        {"320124", "", DateTime(), DateTime()},
        {"050224", "3002202", DateTime(2024, 2, 5, 4, 0, 0), DateTime()},   // seven characters
        {"050224", "30022024", DateTime(2024, 2, 5, 4, 0, 0), DateTime()},  // no such day
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.creation) + " " + c.execution);
        DtausLogicalFileRecipe spec = SampleDtausLogicalFile("GK", 1, 0);
        spec.creationDate = c.creation;
        spec.executionDate = c.execution;
        DtausRead read = ReadDtausBytes(BuildDtausLogicalFile(spec));
        ASSERT_EQ(read.result, ReadOutcome::Done) << read.reader->lastError;
        EXPECT_EQ(read.reader->logicalFiles[0]->creationDate, c.created);
        EXPECT_EQ(read.reader->logicalFiles[0]->executionDate, c.executed);
    }
}

TEST(DtausReader, CurrencyRules)
{
    // No currency code, dated 2002 or later, euro amounts: read in euro, and the E-record may
    // carry the same total as DM and euro.
    DtausLogicalFileRecipe euro = SampleDtausLogicalFile("GK", 2, 0);
    euro.creationDate = "020102";
    euro.euroMarker = EuroMarker::None;
    DtausRead read = ReadDtausBytes(BuildDtausLogicalFile(euro));
    ASSERT_EQ(read.result, ReadOutcome::Done) << read.reader->lastError;
    EXPECT_EQ(read.reader->logicalFiles[0]->currency, "1");
    EXPECT_TRUE(read.reader->logicalFiles[0]->euroWithoutCurrencyCode);
    EXPECT_EQ(read.reader->logicalFiles[0]->orders[1]->amount, Amount::FromCents(euro.orders[1].amountCents));

    // A DM file reads its amounts from the DM field.
    DtausLogicalFileRecipe dm = SampleDtausLogicalFile("GK", 2, 0);
    dm.creationDate = "311201";
    dm.euroMarker = EuroMarker::Dm;
    read = ReadDtausBytes(BuildDtausLogicalFile(dm));
    ASSERT_EQ(read.result, ReadOutcome::Done) << read.reader->lastError;
    EXPECT_EQ(read.reader->logicalFiles[0]->currency, " ");
    EXPECT_EQ(read.reader->logicalFiles[0]->amountTotal,
              Amount::FromCents(dm.orders[0].amountCents + dm.orders[1].amountCents));

    // Euro amounts without code before 2002 stay DM: the DM fields are zero and the E-record's
    // double total is refused.
    DtausLogicalFileRecipe early = euro;
    early.creationDate = "311201";
    read = ReadDtausBytes(BuildDtausLogicalFile(early));
    EXPECT_EQ(read.result, ReadOutcome::Failed);
    EXPECT_EQ(read.reader->lastError, "DM-Kontrollsumme im E-Satz ist nicht 0!");
}

TEST(DtausReader, ReferenceAndEmptyLogicalFile)
{
    DtausLogicalFileRecipe blanks;
    blanks.reference = "          ";
    DtausRead read = ReadDtausBytes(BuildDtausLogicalFile(blanks));
    ASSERT_EQ(read.result, ReadOutcome::Done) << read.reader->lastError;
    const CDtausLog& log = *read.reader->logicalFiles[0];
    EXPECT_EQ(log.reference, "          ");
    EXPECT_EQ(log.orderCount, 0);
    EXPECT_TRUE(log.orders.IsEmpty());
    EXPECT_EQ(log.amountTotal, Amount());
    EXPECT_EQ(log.accountTotal, "");
    EXPECT_EQ(log.bankCodeTotal, "");
}

TEST(DtausReader, ASecondReadReplacesTheContent)
{
    TempDir dir;
    dir.Write("a.dta", BuildDtausFile({SampleDtausLogicalFile("GK", 2, 1), SampleDtausLogicalFile("LK", 1, 0)}));
    CDtausPhy reader;
    ASSERT_EQ(reader.ReadFile(dir.File("a.dta"), nullptr), ReadOutcome::Done);
    ASSERT_EQ(reader.ReadFile(dir.File("a.dta"), nullptr), ReadOutcome::Done);
    EXPECT_EQ(reader.logicalFileCount, 2);
    EXPECT_EQ(reader.logicalFiles.GetSize(), 2u);
    EXPECT_EQ(reader.orderCount, 3);
    EXPECT_EQ(reader.filePath, dir.File("a.dta"));
}

TEST(DtausReader, OpenFailureIsRaisedNotReturned)
{
    CDtausPhy reader;
    EXPECT_THROW(reader.ReadFile("/nonexistent/file.dta", nullptr), CHvException);
    EXPECT_EQ(reader.Read(nullptr, nullptr), ReadOutcome::Failed);
}
