#include <gtest/gtest.h>

#include <algorithm>

#include "ReadHelpers.h"
#include "testdata/DtaTestFileWriter.h"

namespace {

const char* const kQuestion = "Wollen Sie die Verarbeitung abbrechen?";

// 1200 orders of two blocks: just over the length that brings the progress display.
std::string LongDtaus()
{
    return BuildDtausLogicalFile(SampleDtausLogicalFile("GK", 1200, 2));
}

}  // namespace

TEST(ReaderProgress, LongDtausFileReportsByteOffsets)
{
    std::string bytes = LongDtaus();
    ASSERT_GT(bytes.size(), 300000u);
    RecordingProgress progress;
    ScriptedInteraction interaction;
    interaction.progress = &progress;
    TempDir dir;
    dir.Write("long.dta", bytes);
    CDtausPhy reader;
    ASSERT_EQ(reader.ReadFile(dir.File("long.dta"), &interaction), ReadOutcome::Done) << reader.lastError;
    EXPECT_TRUE(progress.created);
    EXPECT_TRUE(progress.destroyed);
    EXPECT_EQ(progress.caption, "Lese DTAUS-Datei");
    EXPECT_EQ(progress.statuses, std::vector<std::string>{dir.File("long.dta")});
    EXPECT_EQ(progress.upper, static_cast<std::int64_t>(bytes.size()));
    ASSERT_FALSE(progress.positions.empty());
    EXPECT_TRUE(std::is_sorted(progress.positions.begin(), progress.positions.end()));
    EXPECT_EQ(progress.positions.back(), static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(progress.cancelChecks, 1200);   // once after every order
    EXPECT_TRUE(interaction.asked.empty());
}

TEST(ReaderProgress, ShortFilesAndFailedDisplaysReadWithout)
{
    RecordingProgress progress;
    ScriptedInteraction interaction;
    interaction.progress = &progress;
    DtausRead shortRead = ReadDtausBytes(BuildDtausLogicalFile(SampleDtausLogicalFile("GK", 10, 2)), &interaction);
    EXPECT_EQ(shortRead.result, ReadOutcome::Done);
    EXPECT_FALSE(progress.created);

    progress.createResult = false;
    progress.cancelAtPosition = 0;
    DtausRead longRead = ReadDtausBytes(LongDtaus(), &interaction);
    EXPECT_EQ(longRead.result, ReadOutcome::Done);
    EXPECT_TRUE(progress.created);
    EXPECT_TRUE(progress.positions.empty());
    EXPECT_EQ(progress.cancelChecks, 0);
}

TEST(ReaderProgress, DtausCancelAsksAndYesEndsTheRead)
{
    struct Case { Answer answer; ReadOutcome result; };
    for (const Case c : {Case{Answer::Yes, ReadOutcome::Cancelled}, Case{Answer::No, ReadOutcome::Done}}) {
        RecordingProgress progress;
        progress.cancelAtPosition = 100000;
        ScriptedInteraction interaction;
        interaction.progress = &progress;
        interaction.answers = {c.answer};
        DtausRead read = ReadDtausBytes(LongDtaus(), &interaction);
        EXPECT_EQ(read.result, c.result);
        EXPECT_EQ(interaction.asked, std::vector<std::string>{kQuestion});
        EXPECT_EQ(read.reader->lastError, "");
        EXPECT_TRUE(progress.destroyed);
        if (c.answer == Answer::Yes) {
            EXPECT_LT(progress.positions.back(), 110000);
        }
    }
}

TEST(ReaderProgress, DtazvAsksOnlyAfterRecordsThatFollowATRecord)
{
    DtazvFileRecipe plain = SampleDtazvFile(450);
    for (auto& payment : plain.payments)
        payment.followingRecordTypes.clear();
    RecordingProgress progress;
    progress.cancelAtPosition = 0;
    ScriptedInteraction interaction;
    interaction.progress = &progress;
    interaction.answers = {Answer::Yes};
    DtazvRead read = ReadDtazvBytes(BuildDtazvFile(plain), &interaction);
    EXPECT_EQ(read.result, ReadOutcome::Done) << read.failure;
    EXPECT_EQ(progress.caption, "Lese DTAZV-Datei");
    EXPECT_EQ(progress.cancelChecks, 0);
    EXPECT_TRUE(interaction.asked.empty());

    RecordingProgress withFollowers;
    withFollowers.cancelAtPosition = 200000;
    ScriptedInteraction cancelling;
    cancelling.progress = &withFollowers;
    cancelling.answers = {Answer::Yes};
    read = ReadDtazvBytes(BuildDtazvFile(SampleDtazvFile(450)), &cancelling);
    EXPECT_EQ(read.result, ReadOutcome::Cancelled) << read.failure;
    EXPECT_EQ(cancelling.asked, std::vector<std::string>{kQuestion});
    EXPECT_TRUE(withFollowers.destroyed);
}

TEST(ReaderProgress, DtazvFailureStillEndsTheDisplay)
{
    DtazvFileRecipe spec = SampleDtazvFile(450);
    std::string bytes = BuildDtazvFile(spec);
    bytes.replace(bytes.size() - 256 + 20, 15, "000000000000999");   // wrong count
    RecordingProgress progress;
    ScriptedInteraction interaction;
    interaction.progress = &progress;
    DtazvRead read = ReadDtazvBytes(bytes, &interaction);
    EXPECT_EQ(read.failure, "DTAZV-Kontrollsummen fehlerhaft!");
    EXPECT_TRUE(progress.destroyed);
}
