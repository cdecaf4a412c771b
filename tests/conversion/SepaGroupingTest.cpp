#include <gtest/gtest.h>

#include "conversion/SepaGrouping.h"

namespace {

struct Shape {
    int files;
    int messages;
    int blocks;
    friend bool operator==(const Shape&, const Shape&) = default;
};

std::ostream& operator<<(std::ostream& out, const Shape& shape)
{
    return out << shape.files << " files, " << shape.messages << " messages, " << shape.blocks << " blocks";
}

Shape ShapeOf(const CSepaGrouping& grouping)
{
    Shape shape{static_cast<int>(grouping.Files().GetSize()), 0, 0};
    for (const auto& file : grouping.Files()) {
        shape.messages += file->messageCount;
        shape.blocks += file->pmtInfCount;
    }
    return shape;
}

const DateTime kStart(2025, 4, 17, 10, 0, 0);

CSepaGrouping Grouping(DeliveryForm delivery)
{
    return CSepaGrouping({FormatVersion::Version3x, delivery}, BatchBooking::NotStated, kStart, [] { return kStart; });
}

}  // namespace

TEST(SepaGrouping, CreditBlocksByDeliveryForm)
{
    const DateTime today = kStart.DatePart();
    const CreditOrigin a{"MUSTER GMBH", "37040044", "532013000", today};
    const CreditOrigin otherAccount{"MUSTER GMBH", "37040044", "1234567", today};
    const CreditOrigin otherBank{"MUSTER GMBH", "10010010", "2599100003", today};
    const CreditOrigin otherDay{"MUSTER GMBH", "37040044", "532013000", DateTime(2025, 4, 18, 4)};
    const CreditOrigin partyB{"ANDERE AG", "37040044", "7654321", today};
    const CreditOrigin partyBAgain = partyB;
    struct Case {
        const char* what;
        std::vector<CreditOrigin> origins;
        Shape fints, container, standard;
    };
    const Case kCases[] = {
        {"same four keys", {a, a}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
        {"two accounts at one bank", {a, otherAccount}, {2, 2, 2}, {1, 2, 2}, {1, 1, 2}},
        {"two bank codes", {a, otherBank}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2}},
        {"another requested date", {a, otherDay}, {2, 2, 2}, {1, 2, 2}, {1, 1, 2}},
        // Standard: B's blocks sit in A's message, so the party key never matches B again.
        {"second party at the same bank", {a, partyB, partyBAgain}, {2, 2, 2}, {1, 2, 2}, {1, 1, 3}},
    };
    for (const auto& c : kCases) {
        const std::pair<DeliveryForm, Shape> forms[] = {
            {DeliveryForm::FinTs, c.fints}, {DeliveryForm::Container, c.container}, {DeliveryForm::Standard, c.standard}};
        for (const auto& [form, expected] : forms) {
            SCOPED_TRACE(std::string(c.what) + ", form " + std::to_string(static_cast<int>(form)));
            CSepaGrouping grouping = Grouping(form);
            int derived = 0;
            for (const CreditOrigin& origin : c.origins) {
                CPaymentInf& block = grouping.CreditBlock(origin, [&] {
                    ++derived;
                    return BankIds{"BIC" + origin.bankCode, "IBAN" + origin.account};
                });
                EXPECT_EQ(block.bic, "BIC" + origin.bankCode);
                EXPECT_EQ(block.iban, "IBAN" + origin.account);
                EXPECT_EQ(block.direction, Direction::CreditTransfer);
            }
            EXPECT_EQ(ShapeOf(grouping), expected);
            EXPECT_EQ(derived, expected.blocks);   // derived for new blocks only
        }
    }
}

TEST(SepaGrouping, FilesGetDistinctPrefixesAndNumberedMessageIds)
{
    CSepaGrouping grouping = Grouping(DeliveryForm::Container);
    auto derive = [] { return BankIds{"COBADEFFXXX", "DE89370400440532013000"}; };
    grouping.CreditBlock({"A", "37040044", "1", kStart}, derive);
    grouping.CreditBlock({"A", "37040044", "2", kStart}, derive);
    grouping.CreditBlock({"A", "10010010", "3", kStart}, derive);
    ASSERT_EQ(grouping.Files().GetSize(), 2u);
    const CDtaSepa& first = *grouping.Files()[0];
    EXPECT_EQ(first.idPrefix, "DTCV20250417100000");
    EXPECT_EQ(grouping.Files()[1]->idPrefix, "DTCV20250417100001");
    EXPECT_EQ(first.messages[0]->msgId, "DTCV202504171000001");
    EXPECT_EQ(first.messages[1]->msgId, "DTCV202504171000002");
    EXPECT_EQ(first.messages[1]->creationTime, kStart);
}

TEST(SepaGrouping, DebitBlocksByCreditorDateAndSequence)
{
    auto debit = [](const char* creditor, SequenceType sequence, DateTime due) {
        CSepaTrans transaction;
        transaction.Debit().creditor = std::make_shared<const SepaCreditor>(
            SepaCreditor{creditor, "DE89370400440532013000", "COBADEFFXXX", ""});
        transaction.Debit().sequenceType = sequence;
        transaction.Debit().collectionDate = due;
        return transaction;
    };
    const DateTime due(2025, 4, 22, 10);
    CSepaGrouping grouping = Grouping(DeliveryForm::Standard);
    CPaymentInf& oneOff = grouping.DebitBlock(debit("MUSTER GMBH", SequenceType::OneOff, due), Instrument::B2B);
    EXPECT_EQ(&grouping.DebitBlock(debit("MUSTER GMBH", SequenceType::OneOff, due), Instrument::B2B), &oneOff);
    CPaymentInf& first = grouping.DebitBlock(debit("MUSTER GMBH", SequenceType::First, due), Instrument::B2B);
    CPaymentInf& later =
        grouping.DebitBlock(debit("MUSTER GMBH", SequenceType::OneOff, due.AddDays(1)), Instrument::B2B);
    EXPECT_NE(&first, &oneOff);
    EXPECT_NE(&later, &oneOff);
    EXPECT_EQ(oneOff.sequenceType, SequenceType::OneOff);
    EXPECT_EQ(first.sequenceType, SequenceType::First);
    EXPECT_EQ(oneOff.bankCode, "37040044");
    EXPECT_EQ(oneOff.account, "0532013000");
    EXPECT_EQ(oneOff.direction, Direction::DirectDebit);
    EXPECT_EQ(ShapeOf(grouping), (Shape{1, 1, 3}));
    EXPECT_EQ(grouping.Files()[0]->instrument, Instrument::B2B);
}
