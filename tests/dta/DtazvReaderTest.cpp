#include <gtest/gtest.h>

#include "ReadHelpers.h"
#include "testdata/DtaTestFileWriter.h"

TEST(DtazvReader, ReadsQAndTRecordsAndSkipsOthers)
{
    DtazvFileRecipe spec;
    spec.senderName = "ORBELIN TESTFIRMA";
    spec.customerNumber = "0532013000";
    DtazvPaymentRecipe payment;
    payment.bic = "///12345678";
    payment.iban = "/  AT611904300234573201";
    payment.wholeUnits = 1234;
    payment.thousandths = 560;
    payment.purpose = {"RECHNUNG 4711", "", "DRITTE ZEILE", ""};
    payment.followingRecordTypes = "VW";
    DtazvPaymentRecipe usdAsEuro = payment;
    usdAsEuro.bic = "BNPAFRPPXXX";
    usdAsEuro.iban = "FR7630006000011234567890189";
    usdAsEuro.currency = "USD";
    usdAsEuro.instructionKey4 = "91";
    usdAsEuro.wholeUnits = 1234;
    usdAsEuro.thousandths = 999;
    DtazvPaymentRecipe dem = usdAsEuro;
    dem.currency = "EUR";
    dem.instructionKey4 = "90";
    dem.wholeUnits = 10;
    dem.thousandths = 0;
    dem.followingRecordTypes = "U";
    spec.payments = {payment, usdAsEuro, dem};

    DtazvRead read = ReadDtazvBytes(BuildDtazvFile(spec));
    ASSERT_EQ(read.result, ReadOutcome::Done) << read.failure;
    CDtazv& reader = *read.reader;
    EXPECT_EQ(reader.senderName, "ORBELIN TESTFIRMA");
    EXPECT_EQ(reader.bankCode, "37040044");
    EXPECT_EQ(reader.customerNumber, "532013000");
    EXPECT_EQ(reader.creationDate, DateTime(2024, 2, 1, 4, 0, 0));
    EXPECT_EQ(reader.executionDate, DateTime(2024, 2, 5, 4, 0, 0));
    EXPECT_EQ(reader.orderCount, 3);
    EXPECT_EQ(reader.GetOrderCount(), 3);
    EXPECT_EQ(reader.amountTotal, Amount::FromUnits((1234 + 1234 + 10) * Amount::kScale));

    const CTrecord& first = *reader.orders[0];
    EXPECT_EQ(first.owner, &reader);
    EXPECT_EQ(first.bic, "12345678");
    EXPECT_EQ(first.iban, "AT611904300234573201");
    EXPECT_EQ(first.amount, Amount::FromUnits(12345600));
    EXPECT_EQ(first.amountCurrency, "EUR");
    EXPECT_EQ(first.bankCode, "37040044");
    EXPECT_EQ(first.account, "532013000");
    EXPECT_EQ(first.executionDate, DateTime(2024, 2, 5, 4, 0, 0));
    EXPECT_EQ(first.name, "SOCIETE EXEMPLE SARL");
    EXPECT_EQ(first.purposeLines, (std::array<std::string, 4>{"RECHNUNG 4711", "", "DRITTE ZEILE", ""}));

    EXPECT_EQ(reader.orders[1]->amountCurrency, "EUR");
    EXPECT_EQ(reader.orders[1]->amount, Amount::FromUnits(12349990));
    EXPECT_EQ(reader.orders[1]->iban, "FR7630006000011234567890189");
    EXPECT_EQ(reader.orders[2]->amountCurrency, "DEM");
}

TEST(DtazvReader, QAndZAloneReadWithoutOrders)
{
    DtazvFileRecipe spec;
    DtazvRead read = ReadDtazvBytes(BuildDtazvFile(spec));
    ASSERT_EQ(read.result, ReadOutcome::Done) << read.failure;
    EXPECT_EQ(read.reader->orderCount, 0);
    EXPECT_TRUE(read.reader->orders.IsEmpty());
}

TEST(DtazvReader, OpenFailureIsRaised)
{
    CDtazv reader;
    EXPECT_THROW(reader.ReadFile("/nonexistent/file.dtazv", nullptr), CHvException);
    EXPECT_EQ(reader.Read(nullptr, nullptr), ReadOutcome::Failed);
}

// Amount fields padded with blanks instead of zeros read as their digits; whatever else is in
// the field still refuses the file.
TEST(DtazvReader, AmountsPaddedWithBlanks)
{
    struct Case {
        const char* field;          // 14 whole-unit characters, then 3 thousandths
        std::int64_t units;         // the amount in units of the Amount type; -1: refused
    };
    const Case cases[] = {
        {"    1234      560", 12345600},
        {"1234          560", 12345600},
        {"00000000001234   ", 12340000},   // decimals left blank
        {"000000000012345  ", 12345000},   // decimals written from the left: 0.5
        {"00000000001234  5", 12340050},
        {"00000000001234 5 ", 12340500},
        {"00000000001234560", 12345600},
        {"   12 34      560", -1},         // a blank between digits
        {"              560", -1},         // no whole units at all
        {"00000000001234 56", 12340560},
        {"000000000012345 6", -1},         // a blank between the decimals
        {"0000000001234,560", -1},
        {"     -1234    560", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        DtazvFileRecipe spec = SampleDtazvFile(2);
        spec.payments[1].rawAmountField = c.field;
        spec.payments[1].wholeUnits = c.units < 0 ? 1234 : c.units / Amount::kScale;   // the Z-record's total
        DtazvRead read = ReadDtazvBytes(BuildDtazvFile(spec));
        if (c.units < 0) {
            EXPECT_EQ(read.failure, "Betragsangaben fehlerhaft (2)!");
            continue;
        }
        ASSERT_EQ(read.result, ReadOutcome::Done) << read.failure;
        EXPECT_EQ(read.reader->orders[1]->amount, Amount::FromUnits(c.units));
    }
}
