#include <gtest/gtest.h>

#include <regex>

#include "SepaScenarios.h"
#include "sepa/MessageHash.h"
#include "sepa/OutputSink.h"
#include "sepa/PainWriter.h"
#include "support/TestSupport.h"

using namespace scenarios;

TEST(OutputSink, OverwriteReachesBytesAlreadyTakenOver)
{
    CStringSink sink;
    sink.Write(std::string(70000, 'a'));   // more than one slice: taken over at once
    sink.Write("tail");
    EXPECT_EQ(sink.Position(), 70004);
    sink.Overwrite(69998, "XYZ");
    sink.Overwrite(2, "B");
    const std::string& text = sink.Text();
    EXPECT_EQ(text.size(), 70004u);
    EXPECT_EQ(text.substr(0, 4), "aaBa");
    EXPECT_EQ(text.substr(69996), "aaXYZail");
}

// Containers larger than one slice of the sinks: memory and file give the same bytes, and each
// hash is the one of the document as it stands in the file.
TEST(OutputSink, LargeContainerHashesWhatIsWritten)
{
    auto file = DebitTwoMessages(9, Instrument::Core);
    CPaymentInf& block = *file->messages[0]->paymentInfos[0];
    for (int i = 0; i < 400; ++i) {
        auto debit = std::make_unique<CSepaTrans>(*block.transactions[0]);
        debit->name = Cp("Jürgen Weiß ") + std::to_string(i);
        block.AddTransaction(std::move(debit));
    }
    file->AssignPaymentInfIds();
    PainWriteOptions options;
    options.containerTime = kContainerTime;

    CStringSink memory;
    ASSERT_EQ(WritePain(*file, file->format, memory, options), WriteOutcome::Written);
    const std::string written = memory.Text();
    ASSERT_GT(written.size(), 200000u);
    TempDir dir;
    ASSERT_EQ(WritePainFile(*file, file->format, dir.File("DTA00001.xml"), options), WriteOutcome::Written);
    EXPECT_EQ(ReadFileText(dir.File("DTA00001.xml")), written);

    std::regex pattern("<HashValue>([0-9A-F]{64})</HashValue>");
    std::vector<std::string> hashes;
    for (std::sregex_iterator it(written.begin(), written.end(), pattern), end; it != end; ++it)
        hashes.push_back((*it)[1].str());
    ASSERT_EQ(hashes.size(), 2u);
    std::size_t start = 0;
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        start = written.find("<Document", start);
        std::size_t end = written.find("</Document>", start) + std::string("</Document>").size();
        EXPECT_EQ(ComputeMessageHash(written.substr(start, end - start), true, i == 0, true), hashes[i]);
        start = end;
    }
}
