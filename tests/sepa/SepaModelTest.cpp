/*
 * Checks the SEPA model classes without writing any XML. It covers the defaults of new
 * transactions, blocks and files, and that copying a transaction also copies its debit and
 * amendment data. It also checks the counters and owner pointers that the Add methods keep as
 * messages, blocks and transactions are built up through the scenarios. GetPaymentInf is checked
 * as one flat index that runs across all messages of a file.
 */
#include <gtest/gtest.h>

#include "SepaScenarios.h"
#include "sepa/CDtaSepa.h"

TEST(SepaModel, NewObjectsHaveTheirDefaults)
{
    CSepaTrans transaction;
    EXPECT_EQ(transaction.Debit().sequenceType, SequenceType::OneOff);
    EXPECT_FALSE(transaction.Debit().signatureDate.IsValid());
    EXPECT_TRUE(transaction.endToEndId.empty());
    EXPECT_EQ(transaction.owner, nullptr);
    EXPECT_FALSE(transaction.HasAmendment());
    // An old creditor name on its own does not count as an amendment. HasAmendment turns true only
    // once another amendment field, here the changed debtor agent, is set.
    transaction.Debit().Amendment().oldCreditorName = "Alt";
    EXPECT_FALSE(transaction.HasAmendment());
    transaction.Debit().Amendment().debtorAgentChanged = 1;
    EXPECT_TRUE(transaction.HasAmendment());

    CPaymentInf block;
    EXPECT_EQ(block.batchBooking, BatchBooking::NotStated);
    EXPECT_EQ(block.direction, Direction::CreditTransfer);
    CDtaSepa file;
    EXPECT_FALSE(file.format.IsContainer());
    EXPECT_EQ(file.GetOrderCount(), 0);
}

TEST(SepaModel, CopiesOwnTheirDebitData)
{
    // The edit window works on a copy: changing it must leave the original as it was.
    CSepaTrans original;
    original.Debit().mandateId = "M-1";
    original.Debit().Amendment().oldMandateId = "ALT-1";
    // The copy made here, and the assignment below, must each give the copy its own debit and
    // amendment data. Otherwise the writes to the copy would also show up in the original.
    CSepaTrans copy = original;
    copy.Debit().mandateId = "M-2";
    copy.Debit().Amendment().oldMandateId = "ALT-2";
    EXPECT_EQ(original.Debit().mandateId, "M-1");
    EXPECT_EQ(original.Debit().Amendment().oldMandateId, "ALT-1");
    copy = original;
    EXPECT_EQ(copy.Debit().Amendment().oldMandateId, "ALT-1");
    // Clearing the copy's amendment must not reach the original, which still reports one.
    copy.Debit().ClearAmendment();
    EXPECT_FALSE(copy.HasAmendment());
    EXPECT_TRUE(original.HasAmendment());
}

TEST(SepaModel, AddingKeepsCountersAndOwners)
{
    // Format code 10 gives a standard file, not a container. The scenario holds one message with
    // two blocks of two transfers each, so the counts are 1, 2 and 4.
    auto file = scenarios::CreditFull(10);
    EXPECT_EQ(file->messageCount, 1);
    EXPECT_EQ(file->pmtInfCount, 2);
    EXPECT_EQ(file->transactionCount, 4);
    EXPECT_EQ(file->GetOrderCount(), 4);
    CPainNachricht& message = *file->messages[0];
    EXPECT_EQ(message.owner, file.get());
    // The message id is the file prefix followed by the message number, 1 for the first message.
    EXPECT_EQ(message.msgId, "DTCV202401310930001");
    EXPECT_EQ(message.pmtInfCount, 2);
    EXPECT_EQ(message.transactionCount, 4);
    // 1234.50 + 0.50 + 1234567.80 + 10.00 EUR, that is 123450 + 50 + 123456780 + 1000 = 123581280
    // cents. The second block alone holds 123456780 + 1000 = 123457780.
    EXPECT_EQ(message.controlSum, Amount::FromCents(123581280));
    EXPECT_EQ(message.paymentInfos[1]->owner, &message);
    EXPECT_EQ(message.paymentInfos[1]->transactions[0]->owner, message.paymentInfos[1]);
    EXPECT_EQ(message.paymentInfos[1]->SumOfAmounts(), Amount::FromCents(123457780));
}

TEST(SepaModel, GetPaymentInfCountsOverMessages)
{
    auto file = scenarios::NewFile(9, Instrument::CreditTransfer);
    CPaymentInf* blocks[5];
    int next = 0;
    // Three blocks go into the first message and two into the second. Flat indices 0 to 2
    // therefore fall in the first message and 3 and 4 in the second. Index 5 lies past the end and
    // -1 before the start, and both give null.
    for (int blocksInMessage : {3, 2}) {
        CPainNachricht* message = scenarios::AddMessage(*file, "Firma", DateTime(2024, 1, 31));
        for (int i = 0; i < blocksInMessage; ++i)
            blocks[next++] = message->AddPaymentInf(std::make_unique<CPaymentInf>());
    }
    // The second message added gets the number 2 after the prefix.
    EXPECT_EQ(file->messages[1]->msgId, "DTCV202401310930002");
    EXPECT_EQ(file->GetPaymentInf(0), blocks[0]);
    EXPECT_EQ(file->GetPaymentInf(3), blocks[3]);
    EXPECT_EQ(file->GetPaymentInf(4), blocks[4]);
    EXPECT_EQ(file->GetPaymentInf(5), nullptr);
    EXPECT_EQ(file->GetPaymentInf(-1), nullptr);

    // A message with no blocks: even index 0 finds nothing.
    auto empty = scenarios::NewFile(10, Instrument::CreditTransfer);
    scenarios::AddMessage(*empty, "Firma", DateTime(2024, 1, 31));
    EXPECT_EQ(empty->GetPaymentInf(0), nullptr);
}
