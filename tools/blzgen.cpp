// Turns the Bundesbank bank code directory (fixed-width text, ISO-8859-1) into the compiled-in
// table src/bank/BankDirectoryTable.cpp. Usage: blzgen INPUT.txt OUTPUT.cpp
//
// One entry per bank code: method, short name, IBAN rule and deletion mark come from the bank
// code's own record (Merkmal 1); the BICs are the non-blank BICs of all its records in file
// order. Two corrections published after the file was issued are applied here, so the table
// matches the data the banks actually use.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace {

constexpr std::size_t kRecordLength = 174;

// Corrections to this release of the file: a changed check-digit method and withdrawn codes.
const std::map<std::string, std::string> kMethodCorrections = {{"40351060", "49"}};
const std::set<std::string> kRemovedBankCodes = {"10050005", "10050006", "10050007", "10050008",
                                                 "50020000", "58668818", "74092400"};

struct Entry {
    std::string bankCode;
    std::string methodCode;
    std::string name;
    std::vector<std::string> bics;
    int ibanRule = 0;
    std::string successorCode;   // empty unless marked for deletion
};

// Positions count from 1, as in the Bundesbank's record description.
std::string Field(const std::string& record, std::size_t position, std::size_t length)
{
    return record.substr(position - 1, length);
}

std::string TrimRight(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

bool AllDigits(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

[[noreturn]] void Fail(std::size_t lineNumber, const std::string& what)
{
    std::ostringstream message;
    message << "line " << lineNumber << ": " << what;
    throw std::runtime_error(message.str());
}

std::vector<Entry> ReadDirectory(std::istream& in)
{
    std::vector<Entry> entries;
    std::string line;
    std::size_t lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (line.size() != kRecordLength)
            Fail(lineNumber, "record of " + std::to_string(line.size()) + " characters");
        for (unsigned char c : line)
            if (c < 0x20 || (c >= 0x7F && c < 0xA0))
                Fail(lineNumber, "control character in record");   // would differ in Windows-1252

        std::string bankCode = Field(line, 1, 8);
        std::string feature = Field(line, 9, 1);
        std::string bic = TrimRight(Field(line, 140, 11));
        if (!AllDigits(bankCode))
            Fail(lineNumber, "bank code is not eight digits");
        if (kRemovedBankCodes.count(bankCode))
            continue;

        if (feature == "1") {
            if (!entries.empty() && entries.back().bankCode >= bankCode)
                Fail(lineNumber, "bank codes out of order");
            Entry entry;
            entry.bankCode = bankCode;
            entry.methodCode = Field(line, 151, 2);
            entry.name = TrimRight(Field(line, 108, 27));
            std::string rule = Field(line, 169, 6);
            if (!AllDigits(rule))
                Fail(lineNumber, "IBAN rule is not six digits");
            entry.ibanRule = std::stoi(rule.substr(0, 4)) * 100 + std::stoi(rule.substr(4, 2));
            if (Field(line, 160, 1) == "1") {
                entry.successorCode = Field(line, 161, 8);
                if (!AllDigits(entry.successorCode))
                    Fail(lineNumber, "successor code is not eight digits");
            }
            auto correction = kMethodCorrections.find(bankCode);
            if (correction != kMethodCorrections.end())
                entry.methodCode = correction->second;
            entries.push_back(std::move(entry));
        } else if (feature == "2") {
            if (entries.empty() || entries.back().bankCode != bankCode)
                Fail(lineNumber, "branch record without the bank code's own record before it");
        } else {
            Fail(lineNumber, "unknown Merkmal '" + feature + "'");
        }
        if (!bic.empty())
            entries.back().bics.push_back(bic);
    }
    return entries;
}

// Octal escapes end after three digits, so a following digit or letter cannot join them.
std::string Literal(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

void WriteTable(std::ostream& out, const std::vector<Entry>& entries, const std::string& inputName)
{
    out << "// Generated by tools/blzgen.cpp from " << inputName
        << " (Bundesbank bank code directory); do not edit.\n"
           "#include \"bank/BankDirectoryTable.h\"\n\n"
           "namespace {\n\n"
           "// The BICs of all entries, one run per entry; an entry without BIC has one empty text.\n"
           "constexpr std::string_view kBics[] = {\n";
    std::vector<std::size_t> firstBic;
    std::size_t bicIndex = 0;
    for (const Entry& entry : entries) {
        firstBic.push_back(bicIndex);
        out << "   ";
        if (entry.bics.empty()) {
            out << " \"\",";
            ++bicIndex;
        }
        for (const std::string& bic : entry.bics) {
            out << ' ' << Literal(bic) << ',';
            ++bicIndex;
        }
        out << '\n';
    }
    out << "};\n\n"
           "constexpr BankTableRow kRows[] = {\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        out << "    {" << std::stoul(entry.bankCode) << ", "
            << Literal(entry.methodCode) << ", " << entry.bics.size() << ", " << Literal(entry.name)
            << ", &kBics[" << firstBic[i] << "], " << entry.ibanRule << ", "
            << Literal(entry.successorCode) << "},\n";
    }
    out << "};\n\n"
           "}  // namespace\n\n"
           "std::span<const BankTableRow> BankTableRows()\n"
           "{\n"
           "    return kRows;\n"
           "}\n";
}

}  // namespace

int main(int argc, char** argv)
{
    CLI::App app{"blzgen: writes the compiled-in bank directory table from the Bundesbank file"};
    std::string inputPath, outputPath;
    app.add_option("input", inputPath, "Bundesbank bank code directory (blz_*.txt)")->required();
    app.add_option("output", outputPath, "table source to write (src/bank/BankDirectoryTable.cpp)")
        ->required();
    CLI11_PARSE(app, argc, argv);

    std::ifstream in(inputPath, std::ios::binary);
    if (!in) {
        std::cerr << "blzgen: cannot read " << inputPath << "\n";
        return 1;
    }
    std::vector<Entry> entries;
    try {
        entries = ReadDirectory(in);
    } catch (const std::exception& error) {
        std::cerr << "blzgen: " << inputPath << ": " << error.what() << "\n";
        return 1;
    }
    std::ostringstream table;
    std::string inputName = inputPath.substr(inputPath.find_last_of('/') + 1);
    WriteTable(table, entries, inputName);

    std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
    out << table.str();
    if (!out.flush()) {
        std::cerr << "blzgen: cannot write " << outputPath << "\n";
        return 1;
    }
    std::cerr << "blzgen: " << entries.size() << " entries written to " << outputPath << "\n";
    return 0;
}
