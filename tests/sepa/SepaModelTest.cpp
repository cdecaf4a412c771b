#include <gtest/gtest.h>

#include "SepaScenarios.h"
#include "sepa/CDtaSepa.h"
#include "sepa/FormatCode.h"

TEST(SepaModel, NewObjectsHaveTheirDefaults)
{
    CSepaTrans transaction;
    EXPECT_EQ(transaction.sequenceCode, "0");
    EXPECT_FALSE(transaction.signatureDate.IsValid());
    EXPECT_TRUE(transaction.endToEndId.empty());
    EXPECT_EQ(transaction.owner, nullptr);
    EXPECT_FALSE(transaction.HasAmendment());
    transaction.oldCreditorName = "Alt";
    EXPECT_FALSE(transaction.HasAmendment());
    transaction.debtorAgentChanged = 1;
    EXPECT_TRUE(transaction.HasAmendment());

    CPaymentInf block;
    EXPECT_EQ(block.batchBooking, 1);
    EXPECT_EQ(block.isDirectDebit, -1);
    CDtaSepa file;
    EXPECT_EQ(file.formatCode, 0);
    EXPECT_EQ(file.noCrLf, 1);
    EXPECT_EQ(file.GetOrderCount(), 0);
    EXPECT_EQ(file.Read(nullptr, nullptr), 0);
}

TEST(SepaModel, AddingKeepsCountersAndOwners)
{
    auto file = scenarios::CreditFull(10);
    EXPECT_EQ(file->messageCount, 1);
    EXPECT_EQ(file->pmtInfCount, 2);
    EXPECT_EQ(file->transactionCount, 4);
    EXPECT_EQ(file->GetOrderCount(), 4);
    CPainNachricht& message = *file->messages[0];
    EXPECT_EQ(message.owner, file.get());
    EXPECT_EQ(message.msgId, "DTCV202401310930001");
    EXPECT_EQ(message.pmtInfCount, 2);
    EXPECT_EQ(message.transactionCount, 4);
    EXPECT_EQ(message.controlSum, Amount::FromCents(123581280));
    EXPECT_EQ(message.paymentInfos[1]->owner, &message);
    EXPECT_EQ(message.paymentInfos[1]->transactions[0]->owner, message.paymentInfos[1]);
    EXPECT_EQ(message.paymentInfos[1]->SumOfAmounts(), Amount::FromCents(123457780));
}

TEST(SepaModel, GetPaymentInfCountsOverMessages)
{
    auto file = scenarios::NewFile(9, 0);
    CPaymentInf* blocks[5];
    int next = 0;
    for (int blocksInMessage : {3, 2}) {
        CPainNachricht* message = scenarios::AddMessage(*file, "Firma", DateTime(2024, 1, 31));
        for (int i = 0; i < blocksInMessage; ++i)
            blocks[next++] = message->AddPaymentInf(std::make_unique<CPaymentInf>());
    }
    EXPECT_EQ(file->messages[1]->msgId, "DTCV202401310930002");
    EXPECT_EQ(file->GetPaymentInf(0), blocks[0]);
    EXPECT_EQ(file->GetPaymentInf(3), blocks[3]);
    EXPECT_EQ(file->GetPaymentInf(4), blocks[4]);
    EXPECT_EQ(file->GetPaymentInf(5), nullptr);
    EXPECT_EQ(file->GetPaymentInf(-1), nullptr);

    auto empty = scenarios::NewFile(10, 0);
    scenarios::AddMessage(*empty, "Firma", DateTime(2024, 1, 31));
    EXPECT_EQ(empty->GetPaymentInf(0), nullptr);
}

TEST(SepaModel, FormatCodeFromTheDialogOptions)
{
    struct Case { int deliveryForm, formatVersion, code; };
    const Case kCases[] = {{1, 2, 5}, {0, 2, 6}, {2, 2, 6}, {1, 3, 7}, {0, 3, 8},
                           {2, 3, 8}, {1, 4, 9}, {0, 4, 10}, {2, 4, 10}, {1, 1, 0}, {3, 4, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.deliveryForm) + "/" + std::to_string(c.formatVersion));
        EXPECT_EQ(FormatCodeFor(c.deliveryForm, c.formatVersion), c.code);
    }
    EXPECT_EQ(PainSchemaName(8, false), "pain.001.003.03");
    EXPECT_EQ(PainSchemaName(5, true), "pain.008.002.02");
    EXPECT_EQ(ContainerSchemaName(9), "container.nnn.001.02");
}
