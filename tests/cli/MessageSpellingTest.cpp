#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/wait.h>

#include "support/TestSupport.h"

// Every text the app and the command line show (as the messagetexts tool finds them in src/)
// goes through hunspell's German dictionary with the project's own word list; an unknown word
// fails the test with the places it stands. Without hunspell or the dictionary the test fails:
// the texts would go unchecked.
namespace {

struct CommandOutput {
    int status = -1;
    std::string text;
};

CommandOutput RunCommand(const std::string& command)
{
    CommandOutput output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.text.append(buffer, got);
    const int status = pclose(pipe);
    output.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

bool IsLetterStart(unsigned char c, const std::string& text, std::size_t at, std::size_t& length)
{
    length = 1;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return true;
    // ä ö ü Ä Ö Ü ß é in UTF-8; other characters (dashes, quotes, ellipsis) end a word.
    static const char* const kLetters[] = {"ä", "ö", "ü", "Ä", "Ö", "Ü", "ß", "é"};
    for (const char* letter : kLetters) {
        if (text.compare(at, 2, letter) == 0) {
            length = 2;
            return true;
        }
    }
    return false;
}

// The words of a shown text worth a dictionary: options (--again), paths and addresses, format
// placeholders and element names written in camel case (PmtInf) are not words of the language.
std::vector<std::string> WordsOf(std::string text)
{
    std::istringstream pieces(text);
    std::string piece, kept;
    while (pieces >> piece) {
        if (piece.starts_with("--") || piece.find('/') != std::string::npos || piece.find('\\') != std::string::npos ||
            piece.find('@') != std::string::npos ||
            piece.find('%') != std::string::npos || piece.find('{') != std::string::npos)
            continue;
        kept += piece + " ";
    }
    std::vector<std::string> words;
    std::string word;
    auto finish = [&] {
        bool camel = false;
        for (std::size_t i = 1; i + 1 < word.size(); ++i)
            if (std::islower(static_cast<unsigned char>(word[i])) && std::isupper(static_cast<unsigned char>(word[i + 1])))
                camel = true;
        if (word.size() > 1 && !camel)
            words.push_back(word);
        word.clear();
    };
    for (std::size_t i = 0; i < kept.size();) {
        std::size_t length = 1;
        if (IsLetterStart(static_cast<unsigned char>(kept[i]), kept, i, length))
            word += kept.substr(i, length);
        else
            finish();
        i += length;
    }
    finish();
    return words;
}

}  // namespace

TEST(MessageSpelling, EveryShownTextIsGerman)
{
    const CommandOutput hunspell = RunCommand("echo Lastschrift | hunspell -i utf-8 -d de_DE -l 2>&1");
    ASSERT_EQ(hunspell.status, 0) << "hunspell with the de_DE dictionary is needed (apt-get install hunspell "
                                     "hunspell-de-de): "
                                  << hunspell.text;
    ASSERT_EQ(hunspell.text, "");

    const std::string source = std::string(ORBELIN_SOURCE_DIR) + "/src";
    // The bank directory table holds the banks' names as the Bundesbank publishes them.
    const CommandOutput texts = RunCommand(std::string(ORBELIN_TOOLS_DIR) + "/messagetexts " + source +
                                           " --skip bank/BankDirectoryTable.cpp");
    ASSERT_EQ(texts.status, 0) << texts.text;

    std::map<std::string, std::vector<std::string>> placesOf;   // word → FILE:LINE
    std::istringstream lines(texts.text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        for (const std::string& word : WordsOf(line.substr(tab + 1)))
            placesOf[word].push_back(line.substr(0, tab));
    }
    // Far fewer than the texts hold would mean the tool stopped finding them.
    ASSERT_GT(placesOf.size(), 500u);

    // The project's own words: terms of the trade (IBAN, SEPA), codes the texts quote, names.
    const std::string wordList = std::string(ORBELIN_SOURCE_DIR) + "/tests/cli/data/words.dic";
    std::ifstream projectWords(wordList);
    ASSERT_TRUE(projectWords.good()) << wordList;
    std::set<std::string> known;
    for (std::string word; std::getline(projectWords, word);)
        if (!word.empty())
            known.insert(word);
    TempDir dir;
    std::string all;
    for (const auto& [word, places] : placesOf)
        if (!known.contains(word))
            all += word + "\n";
    dir.Write("words.txt", all);
    const CommandOutput unknown = RunCommand("hunspell -i utf-8 -d de_DE -l < " + dir.File("words.txt") + " 2>&1");
    ASSERT_EQ(unknown.status, 0) << unknown.text;
    std::istringstream reported(unknown.text);
    std::string word;
    std::set<std::string> shown;
    while (std::getline(reported, word)) {
        if (word.empty() || !shown.insert(word).second)
            continue;
        std::string places;
        for (const std::string& place : placesOf[word])
            places += " " + place;
        ADD_FAILURE() << "unbekanntes Wort \"" << word << "\" in" << places;
    }
}
