/*
 * Gives each conversion test its own temporary folder and finishes runs the way the main window
 * does. SetUp points the configuration environment and the application profile into that folder
 * before any run, so prefixes and settings stay inside it. Convert writes the inputs and adds them
 * to the list. Run then converts, stores the returned settings and offers to clear the list.
 */
#include "ConversionTestSupport.h"

#include "conversion/ConversionHistory.h"
#include "conversion/RunSettings.h"
#include "settings/SettingsToStore.h"
#include "settings/AppProfile.h"

void ConversionFixture::SetUp()
{
    // The final argument 1 overwrites any value already set in the environment.
    setenv("XDG_CONFIG_HOME", dir.File("config").c_str(), 1);
    setenv("ORBELIN_COMMON_APPDATA", dir.File("common").c_str(), 1);
    BindApplicationProfile(dir.File("config") + "/Orbelin.conf");
    outputFolder = dir.File("out");
    std::filesystem::create_directories(outputFolder);
    std::filesystem::create_directories(dir.File("settings"));
    settingsFile = dir.File("settings") + "/Orbelin.INI";
}

void ConversionFixture::TearDown()
{
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("ORBELIN_COMMON_APPDATA");
}

ConversionSettings ConversionFixture::Options(DeliveryForm delivery, FormatVersion version) const
{
    ConversionSettings options;
    options.outputFolder = outputFolder;
    options.settingsFilePath = settingsFile;
    options.format = {version, delivery};
    DateTime pinned = now;
    // The clock returns a copy of now taken here, so changing now afterwards does not affect
    // options already made.
    options.clock = [pinned] { return pinned; };
    return options;
}

ConversionResult ConversionFixture::Convert(const std::vector<std::string>& dtaFiles, const ConversionSettings& options,
                                            ScriptedInteraction& interaction, MandateList* mandates)
{
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < dtaFiles.size(); ++i) {
        // Inputs are named input0.dta, input1.dta and so on in the given order, which is how
        // history questions name them.
        std::string name = "input" + std::to_string(i) + ".dta";
        dir.Write(name, dtaFiles[i]);
        paths.push_back(dir.File(name));
    }
    list.AddFiles(paths, interaction);
    return Run(options, interaction, mandates);
}

ConversionResult ConversionFixture::Run(const ConversionSettings& options, ScriptedInteraction& interaction,
                                        MandateList* mandates, CFileList* files)
{
    // A run without mandates gets an empty list that lives only for this call.
    MandateList none;
    CFileList& converted = files ? *files : list;
    ConversionResult result = RunConversion(converted, mandates ? *mandates : none, options, interaction);
    // Settings go to the options' own path, which may differ from settingsFile or be empty.
    StoreSettings(result.toStore, options.settingsFilePath);
    listCleared = OfferToClearList(result, converted, interaction);
    return result;
}

void ConversionFixture::ForgetConversions() const
{
    std::filesystem::remove(ConversionHistoryPath(settingsFile));
}

std::vector<std::string> ConversionFixture::WrittenDocuments(const ConversionResult& result)
{
    std::vector<std::string> documents;
    for (const std::string& path : result.filesWritten) {
        ExpectSchemaValid(path);
        documents.push_back(ReadFileText(path));
    }
    return documents;
}
