#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <set>

#include "ReadHelpers.h"
#include "testdata/DtaTestFileWriter.h"

namespace {

bool IsDtausMessage(const std::string& message)
{
    static const std::set<std::string> kFixed = {
        "DTAUS-Datei hat fehlerhaften Aufbau!", "DTAUS-Dateilänge fehlerhaft!",
        "DTAUS-Datei hat fehlerhaften Aufbau!", "DTAUS-Datei hat fehlerhaften Aufbau! A-Satz",
        "DTAUS-Datei hat fehlerhaften Aufbau! E-SATZ", "DM-Kontrollsumme im E-Satz ist nicht 0!"};
    static const std::regex kNumbered(
        "(Satzart oder Länge|Konto/BLZ Angaben|Betragsangaben|Verwendungszweck) fehlerhaft \\([0-9]+\\)!");
    static const std::regex kSums("Kontrollsummen sind fehlerhaft: .+ laut E-Satz .+, laut C-Sätzen .+!");
    return kFixed.count(message) > 0 || std::regex_match(message, kNumbered) || std::regex_match(message, kSums);
}

bool IsDtazvMessage(const std::string& message)
{
    static const std::regex kNumbered("Betragsangaben fehlerhaft \\([0-9]+\\)!");
    return message == "DTAZV-Dateiaufbau/-länge fehlerhaft!" || message == "DTAZV-Dateiaufbau fehlerhaft!" ||
           message == "DTAZV-Kontrollsummen fehlerhaft!" || std::regex_match(message, kNumbered);
}

void ExpectCleanEnd(const std::string& bytes)
{
    DtausRead dtaus = ReadDtausBytes(bytes);
    EXPECT_TRUE(dtaus.result == ReadOutcome::Done || (dtaus.result == ReadOutcome::Failed && IsDtausMessage(dtaus.reader->lastError)))
        << testing::PrintToString(dtaus.result) << " " << dtaus.reader->lastError;
    DtazvRead dtazv = ReadDtazvBytes(bytes);
    EXPECT_TRUE(dtazv.result == ReadOutcome::Done || dtazv.result == ReadOutcome::Failed || IsDtazvMessage(dtazv.failure))
        << testing::PrintToString(dtazv.result) << " " << dtazv.failure;
}

}  // namespace

TEST(BadInput, LengthFieldsZeroAndMaximum)
{
    DtausLogicalFileRecipe spec = SampleDtausLogicalFile("GK", 1, 0);
    spec.orders[0].rawLengthField = "0000";   // no digits worth a part: two blocks
    DtausRead read = ReadDtausBytes(BuildDtausLogicalFile(spec));
    EXPECT_EQ(read.result, ReadOutcome::Done) << read.reader->lastError;

    spec.orders[0].rawLengthField = "9999";   // 338 parts announced, the file ends first
    read = ReadDtausBytes(BuildDtausLogicalFile(spec));
    EXPECT_EQ(read.result, ReadOutcome::Failed);
    EXPECT_EQ(read.reader->lastError, "DTAUS-Dateilänge fehlerhaft!");

    spec.orders[0].rawLengthField = "ABCD";
    read = ReadDtausBytes(BuildDtausLogicalFile(spec));
    EXPECT_EQ(read.result, ReadOutcome::Done) << read.reader->lastError;

    std::string dtazv = BuildDtazvFile(SampleDtazvFile(1));
    dtazv.replace(256, 4, "9999");   // the T-record claims 79 blocks
    DtazvRead zv = ReadDtazvBytes(dtazv);
    EXPECT_EQ(zv.failure, "DTAZV-Dateiaufbau/-länge fehlerhaft!");
}

TEST(BadInput, GarbageAndDamagedFilesEndCleanly)
{
    std::mt19937 random(20240205);
    ExpectCleanEnd(std::string(4096, '\0'));
    ExpectCleanEnd(std::string(128 * 40, ' '));
    for (int round = 0; round < 60; ++round) {
        std::string garbage(random() % 2000, '\0');
        for (char& c : garbage)
            c = static_cast<char>(random() % 256);
        ExpectCleanEnd(garbage);
    }
    // Damaged valid files go deeper: a few bytes changed, or the file cut anywhere.
    const std::string files[] = {
        BuildDtausFile({SampleDtausLogicalFile("GK", 4, 6), SampleDtausLogicalFile("LK", 2, 1)}),
        BuildDtazvFile(SampleDtazvFile(4)),
    };
    const char kBytes[] = {'0', '9', ' ', 'C', 'E', 'T', 'Z', 'A', 'Q', '\0', '\n'};
    for (const auto& valid : files) {
        for (int round = 0; round < 150; ++round) {
            std::string damaged = valid;
            for (int change = 0; change < 3; ++change)
                damaged[random() % damaged.size()] = kBytes[random() % sizeof kBytes];
            if (round % 5 == 0)
                damaged.resize(random() % damaged.size());
            ExpectCleanEnd(damaged);
        }
    }
}
