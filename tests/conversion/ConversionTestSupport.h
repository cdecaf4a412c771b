#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/CFileList.h"
#include "conversion/RunConversion.h"
#include "testdata/DtaTestFileWriter.h"
#include "support/OutputChecks.h"
#include "support/TestSupport.h"

// A run in a fresh folder: its own settings stores, an output folder and a pinned clock.
class ConversionFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds the DTA texts as files to list (in order) and converts them; then, as the main
    // window does, stores what the run hands back and offers to clear the list.
    ConversionResult Convert(const std::vector<std::string>& dtaFiles, const ConversionSettings& options,
                             ScriptedInteraction& interaction, MandateList* mandates = nullptr);
    // A run on list as it stands, finished like Convert.
    ConversionResult Run(const ConversionSettings& options, ScriptedInteraction& interaction,
                         MandateList* mandates = nullptr, CFileList* files = nullptr);
    ConversionSettings Options(DeliveryForm delivery = DeliveryForm::Standard,
                              FormatVersion version = FormatVersion::Version37) const;
    // Removes what earlier runs remembered converting, for tests whose runs stand each for the
    // first conversion of their input.
    void ForgetConversions() const;
    // Every file written, each checked against its schema.
    std::vector<std::string> WrittenDocuments(const ConversionResult& result);

    TempDir dir;
    std::string outputFolder;
    std::string settingsFile;
    CFileList list;
    bool listCleared = false;
    DateTime now = DateTime(2025, 4, 17, 10, 0, 0);
};
