#include <gtest/gtest.h>
#include "support/OutputChecks.h"

#include <filesystem>

#include "support/TestSupport.h"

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

namespace {

// Validates every Document of the file with the schema path that schemaFor gives for its
// pain name (such as "pain.001.001.03"); an empty path is a complaint of its own.
template <class SchemaFor>
std::string ValidateDocuments(const std::string& path, SchemaFor schemaFor)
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
        const std::string name = document.substr(ns + 4, 15);
        const std::string schema = schemaFor(name);
        if (schema.empty())
            return "no schema for " + name + " in " + path;
        std::string errors = ValidateXmlAgainst("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + document, schema);
        if (!errors.empty())
            problems += path + ": " + errors;
        ++documents;
        start = end;
    }
    if (documents == 0)
        return "no document in " + path;
    return problems;
}

}  // namespace

std::string ValidateOutputFile(const std::string& path)
{
    const auto dir = XsdDir();
    if (!dir)
        return "schema folder missing";
    return ValidateDocuments(path, [&](const std::string& name) { return (*dir / (name + ".xsd")).string(); });
}

std::string ValidateOutputFileGbic(const std::string& path)
{
    return ValidateDocuments(path, [](const std::string& name) -> std::string {
        const char* subset = nullptr;
        if (name == "pain.001.001.03" || name == "pain.008.001.02")
            subset = "_GBIC_3";
        else if (name == "pain.001.001.09" || name == "pain.008.001.08")
            subset = "_GBIC_5";
        if (subset == nullptr)
            return "";
        const std::filesystem::path schema =
            std::filesystem::path(ORBELIN_SHARED_DIR) / "xsd" / (name + subset + ".xsd");
        return std::filesystem::is_regular_file(schema) ? schema.string() : "";
    });
}

void ExpectSchemaValid(const std::string& path)
{
    ASSERT_TRUE(XsdDir()) << "the shipped schemas (schemas/) are missing";
    EXPECT_EQ(ValidateOutputFile(path), "") << path;
}
