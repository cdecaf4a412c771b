/*
 * Keeps one tab-separated record per converted input, holding its content hash, time, path and
 * written files, and warns before the same content is converted again. CRunHistory hashes the
 * inputs when it is built. AskToConvertAgain reads the file afresh and finds the latest record for
 * each hash, and Remember appends new records once files were written. Writes go through
 * AddToConversionHistory, which rereads, appends, trims to kMaxConversionRecords and replaces the
 * whole file under a lock. Reads skip the header and any line that does not parse.
 */
#include "conversion/ConversionHistory.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <cryptopp/cryptlib.h>
#include <cryptopp/sha.h>

#include "conversion/CFileList.h"
#include "platform/AtomicFile.h"
#include "ui/IRunInteraction.h"

namespace {

constexpr const char* kHistoryFileName = "UMWANDLUNGEN.TXT";
constexpr const char* kHeader = "# Orbelin: umgewandelte Dateien (SHA-256, Zeitpunkt, Eingabe, geschriebene Dateien)\n";

// A backslash is doubled, so the two characters backslash and t are written as three and read back
// unchanged rather than as a tab; escaping tabs and line ends keeps every field on its line and
// within its column.
std::string Escape(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\t')
            escaped += "\\t";
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '\r')
            escaped += "\\r";
        else
            escaped += c;
    }
    return escaped;
}

// Reverses Escape; a trailing lone backslash or any escape other than the four makes the whole
// line unreadable.
bool Unescape(const std::string& text, std::string& plain)
{
    plain.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            plain += text[i];
            continue;
        }
        if (++i == text.size())
            return false;
        switch (text[i]) {
        case '\\': plain += '\\'; break;
        case 't': plain += '\t'; break;
        case 'n': plain += '\n'; break;
        case 'r': plain += '\r'; break;
        default: return false;
        }
    }
    return true;
}

// Only upper-case hex is accepted, as FileContentHash writes it; a line with a lower-case hash is
// dropped.
bool IsHash(const std::string& text)
{
    return text.size() == 64 && text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

// Exactly 19 characters in the form YYYY-MM-DDTHH:MM:SS; sscanf must fill all six numbers with
// nothing left for the %c. Hour, minute and second are range-checked here; a failure gives the
// default DateTime, which the parser rejects as invalid.
DateTime ParseTime(const std::string& text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char end = 0;
    if (text.size() != 19 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &year, &month, &day, &hour, &minute, &second, &end) !=
            6 ||
        hour > 23 || minute > 59 || second > 59)
        return DateTime();
    return DateTime(year, month, day, hour, minute, second);
}

std::string FileName(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

// Compares the canonical parent folder of path with the canonical output folder; an empty folder
// never matches.
bool InFolder(const std::string& path, const std::string& folder)
{
    if (folder.empty())
        return false;
    std::error_code error;
    const auto pathFolder = std::filesystem::weakly_canonical(std::filesystem::path(path).parent_path(), error);
    const auto outputFolder = std::filesystem::weakly_canonical(folder, error);
    return !error && pathFolder == outputFolder;
}

// Outputs are joined with commas; one in the output folder shows only its file name, and one for
// which exists reports false, also when the check itself fails, gets the note that it no longer
// exists.
std::string OutputsText(const std::vector<std::string>& outputs, const std::string& outputFolder)
{
    std::string text;
    for (const std::string& output : outputs) {
        if (!text.empty())
            text += ", ";
        text += InFolder(output, outputFolder) ? FileName(output) : output;
        std::error_code error;
        if (!std::filesystem::exists(output, error))
            text += " – gibt es nicht mehr";
    }
    return text;
}

}  // namespace

std::string ConversionHistoryPath(const std::string& settingsFilePath)
{
    return settingsFilePath.empty() ? std::string() : FolderOf(settingsFilePath) + "/" + kHistoryFileName;
}

// Reads in 1 MiB blocks; the final short read still feeds its gcount bytes, and bad() separates a
// read error from the normal end of file, which also sets fail. An empty file gives the hash of no
// bytes.
std::string FileContentHash(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "";
    CryptoPP::SHA256 hash;
    std::vector<char> buffer(1 << 20);
    try {
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            hash.Update(reinterpret_cast<const CryptoPP::byte*>(buffer.data()), static_cast<std::size_t>(in.gcount()));
        }
        if (in.bad())
            return "";
        CryptoPP::byte digest[CryptoPP::SHA256::DIGESTSIZE];
        hash.Final(digest);
        static const char kDigits[] = "0123456789ABCDEF";
        std::string hex;
        for (CryptoPP::byte b : digest) {
            hex += kDigits[b >> 4];
            hex += kDigits[b & 0x0F];
        }
        return hex;
    } catch (const CryptoPP::Exception&) {
        return "";   // no hash: the input is converted without looking it up
    }
}

std::string ConversionRecordLine(const ConversionRecord& record)
{
    std::string line = record.contentHash + "\t" + record.converted.Format("%Y-%m-%dT%H:%M:%S") + "\t" +
                       Escape(record.input);
    for (const std::string& output : record.outputs)
        line += "\t" + Escape(output);
    return line;
}

// Splits on every tab and keeps empty fields, so a line needs a hash, a time, an input and at
// least one output; an empty output field or a bad escape rejects the whole line, and record
// changes only on success.
bool ParseConversionRecordLine(const std::string& line, ConversionRecord& record)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            break;
        start = tab + 1;
    }
    if (fields.size() < 4 || !IsHash(fields[0]))
        return false;
    ConversionRecord parsed;
    parsed.contentHash = fields[0];
    parsed.converted = ParseTime(fields[1]);
    if (!parsed.converted.IsValid() || !Unescape(fields[2], parsed.input))
        return false;
    for (std::size_t i = 3; i < fields.size(); ++i) {
        std::string output;
        if (fields[i].empty() || !Unescape(fields[i], output))
            return false;
        parsed.outputs.push_back(std::move(output));
    }
    record = std::move(parsed);
    return true;
}

std::vector<ConversionRecord> ReadConversionHistory(const std::string& historyPath)
{
    std::vector<ConversionRecord> records;
    std::string content;
    bool exists = false;
    if (historyPath.empty() || !ReadFileIfPresent(historyPath, content, exists))
        return records;
    std::istringstream lines(content);
    std::string line;
    while (std::getline(lines, line)) {
        ConversionRecord record;
        if (!line.empty() && line[0] != '#' && ParseConversionRecordLine(line, record))
            records.push_back(std::move(record));
    }
    return records;
}

bool AddToConversionHistory(const std::string& historyPath, const std::vector<ConversionRecord>& records)
{
    CFolderLock lock(historyPath);
    if (!lock.IsLocked())
        return false;
    // Reading and replacing happen under the same lock, so records another run adds meanwhile are
    // not lost. With 4998 stored and 5 new, first is 3 and the newest 5000 are written after a
    // fresh header.
    std::vector<ConversionRecord> all = ReadConversionHistory(historyPath);
    all.insert(all.end(), records.begin(), records.end());
    const std::size_t first = all.size() > kMaxConversionRecords ? all.size() - kMaxConversionRecords : 0;
    std::string content = kHeader;
    for (std::size_t i = first; i < all.size(); ++i)
        content += ConversionRecordLine(all[i]) + "\n";
    return ReplaceFileContent(historyPath, content);
}

std::string ConvertedBeforeQuestion(const std::vector<std::string>& inputs,
                                    const std::vector<ConversionRecord>& earlier, const std::string& outputFolder)
{
    std::string text;
    // inputs and earlier are paired by index; the shorter of the two sets the count.
    for (std::size_t i = 0; i < inputs.size() && i < earlier.size(); ++i) {
        const ConversionRecord& record = earlier[i];
        std::string name = "\"" + FileName(inputs[i]) + "\"";
        if (FileName(record.input) != FileName(inputs[i]))
            name += " (gleicher Inhalt wie \"" + FileName(record.input) + "\")";
        text += name + " wurde am " + record.converted.Format("%d.%m.%Y um %H:%M Uhr") + " bereits umgewandelt (" +
                OutputsText(record.outputs, outputFolder) + ").\n";
    }
    return text + kConvertAgain;
}

// Every entry line ends with ")." and a line end, so only a question naming at least one input
// matches; kConvertAgain alone does not.
bool IsConvertedBeforeQuestion(const std::string& text)
{
    return text.ends_with(std::string(").\n") + kConvertAgain);
}

CRunHistory::CRunHistory(const std::string& settingsFilePath, const std::vector<std::string>& inputs)
    : historyPath_(ConversionHistoryPath(settingsFilePath)), inputs_(inputs)
{
    // Without a history hashes_ stays empty; AskToConvertAgain and Remember return before indexing
    // it.
    if (historyPath_.empty())
        return;
    // One hash per input in the same order, taken when the object is built; an unreadable input
    // gets an empty hash and is never looked up or remembered.
    for (const std::string& input : inputs_)
        hashes_.push_back(FileContentHash(input));
}

namespace {
std::vector<std::string> InputPaths(const CFileList& files)
{
    std::vector<std::string> paths;
    for (const CFileEntry& entry : files.entries)
        paths.push_back(entry.path);
    return paths;
}
}  // namespace

CRunHistory::CRunHistory(const std::string& settingsFilePath, const CFileList& files)
    : CRunHistory(settingsFilePath, InputPaths(files))
{
}

bool CRunHistory::AskToConvertAgain(IRunInteraction& interaction, const std::string& outputFolder) const
{
    if (historyPath_.empty())
        return true;
    // The history file is read here at ask time, not at construction.
    const std::vector<ConversionRecord> records = ReadConversionHistory(historyPath_);
    std::vector<std::string> repeated;
    std::vector<ConversionRecord> earlier;
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        if (hashes_[i].empty())
            continue;
        // The latest run that converted this content.
        for (auto record = records.rbegin(); record != records.rend(); ++record) {
            if (record->contentHash == hashes_[i]) {
                repeated.push_back(inputs_[i]);
                earlier.push_back(*record);
                break;
            }
        }
    }
    if (repeated.empty())
        return true;
    return interaction.Ask(ConvertedBeforeQuestion(repeated, earlier, outputFolder), Buttons::YesNo) == Answer::Yes;
}

void CRunHistory::Remember(const std::vector<std::string>& filesWritten, const DateTime& when) const
{
    if (historyPath_.empty() || filesWritten.empty())
        return;
    std::vector<ConversionRecord> records;
    // Each input with a hash gets its own record, all with the same time and the full list of
    // written files.
    for (std::size_t i = 0; i < inputs_.size(); ++i)
        if (!hashes_[i].empty())
            records.push_back({hashes_[i], when, inputs_[i], filesWritten});
    // Not kept: the files are written all the same; only the question next time is lost.
    if (!records.empty())
        (void)AddToConversionHistory(historyPath_, records);
}
