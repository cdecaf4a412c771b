#include <gtest/gtest.h>

#include <cstdlib>

#include "ReadHelpers.h"

namespace {

int RunDtagen(const std::string& arguments)
{
    std::string command = std::string(ORBELIN_TOOLS_DIR) + "/dtagen " + arguments + " > /dev/null";
    return std::system(command.c_str());
}

}  // namespace

TEST(DtagenTool, WritesFilesTheReadersAccept)
{
    TempDir dir;
    ASSERT_EQ(RunDtagen("dtaus -o " + dir.File("a.dta") +
                        " --kind GK LK --orders 5 --extensions 9 --euro-marker none"
                        " --execution-date 15022024 --sender 'Gärtnerei Weiß' --dos-umlauts"),
              0);
    DtausRead dtaus = ReadDtausBytes(ReadFileText(dir.File("a.dta")));
    ASSERT_EQ(dtaus.result, ReadOutcome::Done) << dtaus.reader->lastError;
    ASSERT_EQ(dtaus.reader->logicalFileCount, 2);
    const CDtausLog& credit = *dtaus.reader->logicalFiles[0];
    EXPECT_EQ(credit.kind, "GK");
    EXPECT_EQ(dtaus.reader->logicalFiles[1]->kind, "LK");
    EXPECT_TRUE(credit.euroWithoutCurrencyCode);
    EXPECT_EQ(credit.senderName, "G\xC4RTNEREI WEI\xDF");
    EXPECT_EQ(credit.executionDate, DateTime(2024, 2, 15, 4, 0, 0));
    EXPECT_EQ(credit.orderCount, 5);
    EXPECT_EQ(credit.orders[0]->purposeLines.size(), 8u);   // 01, seven 02, 03
    EXPECT_FALSE(credit.orders[0]->name2.empty());

    ASSERT_EQ(RunDtagen("dtazv -o " + dir.File("z.dtazv") + " --payments 4 --with-foreign-currency"), 0);
    DtazvRead dtazv = ReadDtazvBytes(ReadFileText(dir.File("z.dtazv")));
    ASSERT_EQ(dtazv.result, ReadOutcome::Done) << dtazv.failure;
    EXPECT_EQ(dtazv.reader->orderCount, 5);
    EXPECT_EQ(dtazv.reader->orders[4]->amountCurrency, "USD");

    ASSERT_EQ(RunDtagen("broken dtaus-wrong-count -o " + dir.File("b.dta")), 0);
    EXPECT_EQ(ReadDtausBytes(ReadFileText(dir.File("b.dta"))).reader->lastError,
              "Kontrollsummen sind fehlerhaft: Anzahl der Aufträge laut E-Satz 4, laut C-Sätzen 3!");
    EXPECT_NE(RunDtagen("broken no-such-variant -o " + dir.File("c.dta") + " 2> /dev/null"), 0);
}
