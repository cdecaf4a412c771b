#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "ReadHelpers.h"
#include "testdata/DtaTestFileWriter.h"

namespace {

struct Expected {
    std::optional<ReadOutcome> result;   // none when the reader raises (DTAZV)
    const char* message;   // lastError (DTAUS) or the raised message (DTAZV)
};

const std::map<std::string, Expected> kExpected = {
    {"dtaus-empty", {ReadOutcome::Failed, "DTAUS-Datei hat fehlerhaften Aufbau!"}},
    {"dtaus-no-e-record", {ReadOutcome::Failed, "DTAUS-Datei hat fehlerhaften Aufbau!"}},
    {"dtaus-short-block", {ReadOutcome::Failed, "DTAUS-Dateilänge fehlerhaft!"}},
    {"dtaus-missing-c-blocks", {ReadOutcome::Failed, "DTAUS-Dateilänge fehlerhaft!"}},
    {"dtaus-crlf-after-e", {ReadOutcome::Failed, "DTAUS-Dateilänge fehlerhaft!"}},
    {"dtaus-zero-byte", {ReadOutcome::Failed, "DTAUS-Datei hat fehlerhaften Aufbau!"}},
    {"dtaus-bad-a-record", {ReadOutcome::Failed, "DTAUS-Datei hat fehlerhaften Aufbau! A-Satz"}},
    {"dtaus-blanks-after-e", {ReadOutcome::Failed, "DTAUS-Datei hat fehlerhaften Aufbau! A-Satz"}},
    {"dtaus-bad-e-record", {ReadOutcome::Failed, "DTAUS-Datei hat fehlerhaften Aufbau! E-SATZ"}},
    {"dtaus-record-not-c", {ReadOutcome::Failed, "Satzart oder Länge fehlerhaft (2)!"}},
    {"dtaus-zero-account", {ReadOutcome::Failed, "Konto/BLZ Angaben fehlerhaft (3)!"}},
    {"dtaus-zero-bank-code", {ReadOutcome::Failed, "Konto/BLZ Angaben fehlerhaft (1)!"}},
    {"dtaus-amount-comma", {ReadOutcome::Failed, "Betragsangaben fehlerhaft (2)!"}},
    {"dtaus-amount-blanks", {ReadOutcome::Failed, "Betragsangaben fehlerhaft (2)!"}},
    {"dtaus-15-purpose-lines", {ReadOutcome::Failed, "Verwendungszweck fehlerhaft (1)!"}},
    {"dtaus-dm-total-not-zero", {ReadOutcome::Failed, "DM-Kontrollsumme im E-Satz ist nicht 0!"}},
    {"dtaus-wrong-count", {ReadOutcome::Failed, "Kontrollsummen sind fehlerhaft: Anzahl der Aufträge laut E-Satz 4, laut C-Sätzen 3!"}},
    {"dtaus-wrong-amount-total", {ReadOutcome::Failed, "Kontrollsummen sind fehlerhaft: Summe der Beträge laut E-Satz 297,55, laut C-Sätzen 297,54!"}},
    {"dtaus-wrong-account-total", {ReadOutcome::Failed, "Kontrollsummen sind fehlerhaft: Summe der Kontonummern laut E-Satz 99999999999999999, laut C-Sätzen 4365680900!"}},
    {"dtaus-wrong-bank-code-total", {ReadOutcome::Failed, "Kontrollsummen sind fehlerhaft: Summe der Bankleitzahlen laut E-Satz 1, laut C-Sätzen 72050527!"}},
    {"dtazv-empty", {std::nullopt, "DTAZV-Dateiaufbau fehlerhaft!"}},
    {"dtazv-short-block", {std::nullopt, "DTAZV-Dateiaufbau/-länge fehlerhaft!"}},
    {"dtazv-zero-byte", {std::nullopt, "DTAZV-Dateiaufbau/-länge fehlerhaft!"}},
    {"dtazv-bad-q-record", {std::nullopt, "DTAZV-Dateiaufbau fehlerhaft!"}},
    {"dtazv-bad-record-after-q", {std::nullopt, "DTAZV-Dateiaufbau fehlerhaft!"}},
    {"dtazv-no-z-record", {std::nullopt, "DTAZV-Dateiaufbau fehlerhaft!"}},
    {"dtazv-length-zero", {std::nullopt, "DTAZV-Dateiaufbau fehlerhaft!"}},
    {"dtazv-bad-t-record", {std::nullopt, "DTAZV-Dateiaufbau fehlerhaft!"}},
    {"dtazv-bad-z-record", {std::nullopt, "DTAZV-Dateiaufbau fehlerhaft!"}},
    {"dtazv-wrong-count", {std::nullopt, "DTAZV-Kontrollsummen fehlerhaft!"}},
    {"dtazv-wrong-amount-total", {std::nullopt, "DTAZV-Kontrollsummen fehlerhaft!"}},
    {"dtazv-amount-letters", {std::nullopt, "Betragsangaben fehlerhaft (2)!"}},
    {"dtazv-bytes-after-z", {ReadOutcome::Failed, ""}},
};

}  // namespace

TEST(BrokenDtaFiles, EachVariantEndsWithItsMessage)
{
    for (const auto& variant : BrokenDtaVariants()) {
        SCOPED_TRACE(variant.name);
        auto expected = kExpected.find(variant.name);
        ASSERT_NE(expected, kExpected.end()) << "variant without expectation";
        if (variant.format == DtaFormat::Dtaus) {
            DtausRead read = ReadDtausBytes(variant.build());
            EXPECT_EQ(read.result, expected->second.result);
            EXPECT_EQ(read.reader->lastError, expected->second.message);
        } else {
            DtazvRead read = ReadDtazvBytes(variant.build());
            EXPECT_EQ(read.result, expected->second.result);
            EXPECT_EQ(read.failure, expected->second.message);
        }
    }
    EXPECT_EQ(kExpected.size(), BrokenDtaVariants().size());
}

// The broken files differ from a valid file only where they say: the same builders without
// the fault read cleanly.
TEST(BrokenDtaFiles, TheirValidBasesRead)
{
    DtausRead dtaus = ReadDtausBytes(BuildDtausLogicalFile(SampleDtausLogicalFile("GK", 3, 2)));
    EXPECT_EQ(dtaus.result, ReadOutcome::Done) << dtaus.reader->lastError;
    DtazvRead dtazv = ReadDtazvBytes(BuildDtazvFile(SampleDtazvFile(3)));
    EXPECT_EQ(dtazv.result, ReadOutcome::Done) << dtazv.failure;
}
