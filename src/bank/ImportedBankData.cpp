#include "bank/ImportedBankData.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "bank/BankDataFile.h"
#include "bank/BankDirectoryTable.h"
#include "bank/BlzInfo.h"
#include "platform/AtomicFile.h"
#include "platform/CFile.h"
#include "platform/TextEncoding.h"

namespace {

constexpr std::string_view kHeader = "ORBELIN-BANKDATEN GUELTIG-BIS=";

std::string DateText(const DateTime& date)
{
    return date.Format("%Y-%m-%d");
}

// "JJJJ-MM-TT" after the header; an invalid date when the line is not of that form.
DateTime HeaderDate(std::string_view line)
{
    if (line.substr(0, kHeader.size()) != kHeader)
        return DateTime();
    line.remove_prefix(kHeader.size());
    int year = 0, month = 0, day = 0;
    char rest = 0;
    const std::string text(line);
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &rest) != 3)
        return DateTime();
    return DateTime(year, month, day);
}

// A file of fewer bank codes than this share of the data in use is taken for one cut short.
constexpr std::size_t kPlausiblePercent = 90;

// Bytes of UTF-8 where the Bundesbank's file has single ISO-8859-1 bytes: an "ö" of two bytes
// makes a record one character too long. Such a file is named so when it reads back as sound.
bool HasUtf8Sequences(std::string_view text)
{
    return IsValidUtf8(text) &&
           std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

std::string Thousands(std::size_t number)
{
    std::string digits = std::to_string(number);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ".");
    return digits;
}

std::string BankCodes(std::size_t number)
{
    return Thousands(number) + (number == 1 ? " Bankleitzahl" : " Bankleitzahlen");
}

}  // namespace

std::string BankDataInUse::Text() const
{
    return std::string(imported ? "die importierten Bankdaten (" : "die eingebauten Bankdaten (") +
           BankCodes(entries) + ", gültig bis " + validUntil.Format("%d.%m.%Y") + ")";
}

BankDataInUse BankDataInUseBeside(const std::string& settingsFilePath)
{
    BankDataInUse inUse;
    if (!settingsFilePath.empty()) {
        const StoredBankData stored = ReadStoredBankData(ImportedBankDataPath(settingsFilePath), nullptr);
        if (stored.usable && stored.validUntil > CompiledBankDataValidUntil()) {
            inUse.imported = true;
            inUse.validUntil = stored.validUntil;
            inUse.entries = stored.entries;
            return inUse;
        }
    }
    inUse.validUntil = CompiledBankDataValidUntil();
    inUse.entries = BankTableRows().size();
    return inUse;
}

std::string ImportedBankDataPath(const std::string& settingsFilePath)
{
    return FolderOf(settingsFilePath) + "/BANKDATEN.TXT";
}

StoredBankData ReadStoredBankData(const std::string& path, std::vector<BankDataEntry>* entries)
{
    StoredBankData stored;
    stored.path = path;
    std::string content;
    if (!ReadFileIfPresent(path, content, stored.exists)) {
        stored.exists = true;
        stored.problem = "Die Datei " + path + " kann nicht gelesen werden.";
        return stored;
    }
    if (!stored.exists)
        return stored;
    const std::size_t lineEnd = content.find('\n');
    std::string_view header(content.data(), lineEnd == std::string::npos ? content.size() : lineEnd);
    if (!header.empty() && header.back() == '\r')
        header.remove_suffix(1);
    stored.validUntil = HeaderDate(header);
    if (!stored.validUntil.IsValid()) {
        stored.problem = "Die Datei " + path + " beginnt nicht mit \"" + std::string(kHeader) + "JJJJ-MM-TT\".";
        return stored;
    }
    std::vector<BankDataEntry> own;
    std::vector<BankDataEntry>& target = entries != nullptr ? *entries : own;
    BankDataReadOptions options;
    options.firstLineNumber = 2;
    const std::string_view records =
        lineEnd == std::string::npos ? std::string_view() : std::string_view(content).substr(lineEnd + 1);
    if (!ReadBankDataRecords(records, target, stored.problem, options)) {
        stored.problem = path + ", " + stored.problem;
        return stored;
    }
    stored.entries = target.size();
    stored.usable = true;
    return stored;
}

bool ImportBankData(const std::string& sourcePath, const DateTime& validUntil, const std::string& settingsFilePath,
                    std::string& message, std::size_t& entryCount, bool force)
{
    if (!validUntil.IsValid()) {
        message = "Bitte geben Sie ein gültiges Datum an, bis zu dem die Bankdaten gelten (--valid-until JJJJ-MM-TT).";
        return false;
    }
    std::string content;
    if (!ReadInputFile(sourcePath, kMaxBankDataFileBytes, content, message)) {
        message += " Die Bankdaten wurden nicht geändert.";
        return false;
    }
    std::vector<BankDataEntry> entries;
    if (!ReadBankDataRecords(content, entries, message)) {
        std::vector<BankDataEntry> decoded;
        std::string ignored;
        if (HasUtf8Sequences(content) && ReadBankDataRecords(Utf8ToCp1252(content), decoded, ignored))
            message = sourcePath + " ist UTF-8-kodiert; die Bankleitzahlendatei der Bundesbank ist ISO-8859-1 "
                                   "(Latin-1) mit 174 Zeichen je Satz. Bitte verwenden Sie die Datei, wie die "
                                   "Bundesbank sie ausliefert. (" + message + ")";
        else
            message = sourcePath + ", " + message;
        message += " Die Bankdaten wurden nicht geändert.";
        return false;
    }
    if (settingsFilePath.empty()) {
        message = "Der Ordner der Einstellungen ist nicht bekannt; die Bankdaten wurden nicht gespeichert.";
        return false;
    }
    const BankDataInUse inUse = BankDataInUseBeside(settingsFilePath);
    if (!force && !(validUntil > inUse.validUntil)) {
        message = "Die Bankdaten von " + sourcePath + " gelten bis " + validUntil.Format("%d.%m.%Y") +
                  ", nicht länger als " + inUse.Text() + ", die in Gebrauch sind. Sie wurden nicht gespeichert "
                  "(mit --force trotzdem).";
        return false;
    }
    if (!force && entries.size() * 100 < inUse.entries * kPlausiblePercent) {
        message = sourcePath + " enthält nur " + BankCodes(entries.size()) + "; " +
                  Thousands(inUse.entries - entries.size()) + " der " + BankCodes(inUse.entries) +
                  " in Gebrauch fielen weg (" + inUse.Text() +
                  "). Ist die Datei unvollständig? Die Bankdaten wurden nicht geändert (mit --force trotzdem).";
        return false;
    }
    const std::string stored = std::string(kHeader) + DateText(validUntil) + "\r\n" + content;
    const std::string path = ImportedBankDataPath(settingsFilePath);
    if (!ReplaceFileContent(path, stored)) {
        message = "Die Bankdaten können nicht nach " + path + " geschrieben werden; sie wurden nicht geändert.";
        return false;
    }
    entryCount = entries.size();
    return true;
}

bool RemoveImportedBankData(const std::string& settingsFilePath, std::string& message)
{
    const std::string path = ImportedBankDataPath(settingsFilePath);
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error) {
        message = "Die Datei " + path + " kann nicht entfernt werden: " + error.message();
        return false;
    }
    return true;
}
