#include "ConversionTestSupport.h"

#include "conversion/RunSettings.h"

std::vector<std::string> AllBetween(const std::string& text, const std::string& open, const std::string& close)
{
    std::vector<std::string> found;
    std::size_t start = 0;
    while ((start = text.find(open, start)) != std::string::npos) {
        start += open.size();
        std::size_t end = text.find(close, start);
        if (end == std::string::npos)
            break;
        found.push_back(text.substr(start, end - start));
        start = end + close.size();
    }
    return found;
}

int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

std::string ValidateOutputFile(const std::string& path)
{
    std::string text = ReadFileText(path);
    std::string problems;
    std::size_t start = 0;
    int documents = 0;
    while ((start = text.find("<Document", start)) != std::string::npos) {
        std::size_t end = text.find("</Document>", start);
        if (end == std::string::npos)
            return "unterminated Document in " + path;
        end += 11;
        std::string document = text.substr(start, end - start);
        std::size_t ns = document.find("xsd:pain.");
        if (ns == std::string::npos)
            return "no pain namespace in " + path;
        std::string schema = document.substr(ns + 4, 15) + ".xsd";
        std::string errors = ValidateXml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + document, schema);
        if (!errors.empty())
            problems += path + ": " + errors;
        ++documents;
        start = end;
    }
    if (documents == 0)
        return "no document in " + path;
    return problems;
}

void ConversionFixture::SetUp()
{
    setenv("XDG_CONFIG_HOME", dir.File("config").c_str(), 1);
    setenv("ORBELIN_COMMON_APPDATA", dir.File("common").c_str(), 1);
    outputFolder = dir.File("out");
    std::filesystem::create_directories(outputFolder);
    settingsFile = RunSettingsFilePath();
}

void ConversionFixture::TearDown()
{
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("ORBELIN_COMMON_APPDATA");
}

ConversionOptions ConversionFixture::Options(int deliveryForm, int formatVersion) const
{
    ConversionOptions options;
    options.outputFolder = outputFolder;
    options.settingsFilePath = settingsFile;
    options.deliveryForm = deliveryForm;
    options.formatVersion = formatVersion;
    DateTime pinned = now;
    options.clock = [pinned] { return pinned; };
    return options;
}

ConversionResult ConversionFixture::Convert(const std::vector<std::string>& dtaFiles, ConversionOptions options,
                                            ScriptedInteraction& interaction, MandateList* mandates)
{
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < dtaFiles.size(); ++i) {
        std::string name = "input" + std::to_string(i) + ".dta";
        dir.Write(name, dtaFiles[i]);
        paths.push_back(dir.File(name));
    }
    list.AddFiles(paths, interaction);
    MandateList none;
    return RunConversion(list, mandates ? *mandates : none, options, interaction);
}

std::vector<std::string> ConversionFixture::WrittenDocuments(const ConversionResult& result)
{
    std::vector<std::string> documents;
    for (const std::string& path : result.filesWritten) {
        if (XsdDir())   // without the schemas beside the checkout only the grouping is checked
            EXPECT_EQ(ValidateOutputFile(path), "") << path;
        documents.push_back(ReadFileText(path));
    }
    return documents;
}
