// Lists the texts the programs show: every string literal of the sources under a folder that reads
// as German prose (adjacent literals joined, escapes resolved), one per line as
//   FILE:LINE<TAB>TEXT
// so that a spelling check can name the file and line of a word it does not know. Literals that
// are keys, element names, formats or file contents (no lower-case word of three letters or
// more, or markup) are left out.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <regex>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace {

struct Literal {
    int line = 0;
    std::string text;
};

// Resolves the escapes of a literal's body; line ends and tabs become spaces.
std::string Unescape(const std::string& body)
{
    std::string text;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\\' || i + 1 == body.size()) {
            text += body[i];
            continue;
        }
        const char c = body[++i];
        if (c == 'n' || c == 't' || c == 'r')
            text += ' ';
        else if (c == 'x' || (c >= '0' && c <= '7'))
            return "";   // bytes given by number: file contents or keys in a code page, never shown
        else
            text += c;
    }
    return text;
}

// The string literals of a C++ file, adjacent ones joined; comments, character literals and
// raw strings (markup and file contents) are skipped.
std::vector<Literal> Literals(const std::string& source)
{
    std::vector<Literal> literals;
    int line = 1;
    bool joinable = false;   // only white space and comments since the last literal
    std::size_t i = 0;
    auto advance = [&](std::size_t to) {
        for (; i < to && i < source.size(); ++i)
            if (source[i] == '\n')
                ++line;
    };
    while (i < source.size()) {
        const char c = source[i];
        if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
            advance(source.find('\n', i) == std::string::npos ? source.size() : source.find('\n', i));
            continue;
        }
        if (c == '/' && i + 1 < source.size() && source[i + 1] == '*') {
            const std::size_t end = source.find("*/", i + 2);
            advance(end == std::string::npos ? source.size() : end + 2);
            continue;
        }
        if (c == 'R' && i + 1 < source.size() && source[i + 1] == '"') {
            const std::size_t open = source.find('(', i);
            const std::string close = ")" + source.substr(i + 2, open - i - 2) + "\"";
            const std::size_t end = source.find(close, open);
            advance(end == std::string::npos ? source.size() : end + close.size());
            joinable = false;
            continue;
        }
        if (c == '\'') {
            std::size_t end = i + 1;
            while (end < source.size() && source[end] != '\'')
                end += source[end] == '\\' ? 2 : 1;
            // A digit separator (1'000) is no character literal.
            if (i > 0 && std::isdigit(static_cast<unsigned char>(source[i - 1]))) {
                advance(i + 1);
                continue;
            }
            advance(end + 1);
            joinable = false;
            continue;
        }
        if (c == '"') {
            std::size_t end = i + 1;
            while (end < source.size() && source[end] != '"')
                end += source[end] == '\\' ? 2 : 1;
            const std::string text = Unescape(source.substr(i + 1, end - i - 1));
            if (joinable && !literals.empty())
                literals.back().text += text;
            else
                literals.push_back({line, text});
            advance(end + 1);
            joinable = true;
            continue;
        }
        if (!std::isspace(static_cast<unsigned char>(c)))
            joinable = false;
        advance(i + 1);
    }
    return literals;
}

// English: the messages of libraries that are matched to be translated, and protocol lines, never
// shown as they are. A text with one of these words (case and punctuation aside) is English.
bool IsEnglish(const std::string& text)
{
    static const char* const kEnglishWords[] = {
        "the",       "is",        "are",     "not",       "of",       "and",       "has",       "does",
        "must",      "than",      "this",    "for",       "be",       "by",        "no",        "or",
        "error",     "failed",    "found",   "needed",    "never",    "within",    "invalid",   "unsupported",
        "excessive", "duplicate", "expecting", "expected", "redefined", "construct", "too",     "excludes",
        "couldn't",  "cache"};
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        std::string plain;
        for (char c : word)
            if (std::isalpha(static_cast<unsigned char>(c)) || c == '\'')
                plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            else if (!plain.empty())
                break;   // "no-cache": the first part counts
        for (const char* english : kEnglishWords)
            if (plain == english)
                return true;
    }
    return false;
}

// A widget's style sheet: "property: value;" declarations.
bool IsStyleSheet(const std::string& text)
{
    static const std::regex declarations(R"(^\s*([a-z-]+\s*:[^;]*;\s*)+$)");
    return std::regex_match(text, declarations);
}

// Prose: a word of three or more lower-case letters (or with an umlaut) outside markup, and a
// space. Keys, element names, formats, style sheets and single words are not shown as sentences.
bool IsProse(const std::string& text)
{
    if (text.find(' ') == std::string::npos || text.starts_with("<") || text.starts_with("%") || IsEnglish(text)
        || IsStyleSheet(text))
        return false;
    int run = 0;
    for (unsigned char c : text) {
        const bool lower = (c >= 'a' && c <= 'z') || c >= 0x80;
        run = lower ? run + 1 : 0;
        if (run >= 3)
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    CLI::App app("Lists the texts the programs show, with file and line.");
    std::string folder;
    std::vector<std::string> skipped;
    app.add_option("folder", folder, "source folder")->required();
    app.add_option("--skip", skipped, "file (path below the folder) whose literals are no texts");
    CLI11_PARSE(app, argc, argv);

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        const std::string relative = std::filesystem::relative(path, folder).generic_string();
        if (std::find(skipped.begin(), skipped.end(), relative) != skipped.end())
            continue;
        std::ifstream in(path, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        for (const Literal& literal : Literals(content.str()))
            if (IsProse(literal.text))
                std::cout << relative << ":" << literal.line << "\t" << literal.text << "\n";
    }
    return 0;
}
