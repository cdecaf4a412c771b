/*
 * Decides which bank data a conversion uses: a bank code file the user imported and stored beside
 * the settings file, or the compiled-in table. It also imports and removes that stored file.
 * LoadBankDataInUse reads the stored file through ReadStoredBankData and keeps it only when it is
 * usable and valid strictly longer than the compiled-in data; the other loaders build on it. An
 * import runs PrepareBankDataImport (read, parse, compare with the data in use), then
 * ImportObjection, then StoreBankDataImport, and ImportBankData chains the three in that order.
 * The header line StoreBankDataImport writes is the one HeaderDate parses back.
 */
#include "bank/ImportedBankData.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "bank/BankDataFile.h"
#include "bank/BankDirectoryTable.h"
#include "bank/BlzInfo.h"
#include "platform/AtomicFile.h"
#include "platform/CFile.h"

namespace {

// The stored file must begin with this text followed directly by the date. StoreBankDataImport
// writes it, and HeaderDate requires it byte for byte.
constexpr std::string_view kHeader = "ORBELIN-BANKDATEN GUELTIG-BIS=";

// Gives the ISO form that HeaderDate accepts back, e.g. 2026-03-08 gives "2026-03-08".
std::string DateText(const DateTime& date)
{
    return date.Format("%Y-%m-%d");
}

// "JJJJ-MM-TT" after the header; an invalid date when the line is not of that form.
DateTime HeaderDate(std::string_view line)
{
    // A line shorter than the header yields a shorter substring and fails the comparison, so no
    // separate length check is needed.
    if (line.substr(0, kHeader.size()) != kHeader)
        return DateTime();
    line.remove_prefix(kHeader.size());
    int year = 0, month = 0, day = 0;
    char rest = 0;
    const std::string text(line);
    // The trailing %c catches a misplaced field: "2026-3-081" is ten characters long, but rest
    // takes the final "1", so sscanf returns 4 and the line is refused. "2026-03-08" fills exactly
    // three fields.
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &rest) != 3)
        return DateTime();
    return DateTime(year, month, day);
}

// A file of fewer bank codes than this share of the data in use is taken for one cut short.
constexpr std::size_t kPlausiblePercent = 90;

// Gives the count as ThousandsText renders it, with the German singular only for exactly 1.
std::string BankCodes(std::size_t number)
{
    return ThousandsText(number) + (number == 1 ? " Bankleitzahl" : " Bankleitzahlen");
}

// Gives the offset from the first of the month to its first Monday, using the DayOfWeek numbering
// in which Monday is 2. Adding 7 keeps the operand non-negative before the modulo. For example,
// DayOfWeek 5 gives (2-5+7)%7 = 4 days later, and a first that is itself a Monday gives 0.
DateTime FirstMonday(int year, int month)
{
    const DateTime first(year, month, 1);
    constexpr int kMonday = 2;
    return first.AddDays((kMonday - first.DayOfWeek() + 7) % 7);
}

// Converts the compiled-in rows into the same entry type the stored import yields, so callers
// handle one form. Bank codes are zero-padded to eight digits, and only the first bicCount BICs of
// a row are taken.
std::vector<BankDataEntry> CompiledEntries()
{
    std::vector<BankDataEntry> entries;
    entries.reserve(BankTableRows().size());
    for (const BankTableRow& row : BankTableRows()) {
        BankDataEntry& entry = entries.emplace_back();
        char code[12];
        std::snprintf(code, sizeof code, "%08u", static_cast<unsigned>(row.bankCode));
        entry.bankCode = code;
        entry.methodCode = row.methodCode;
        entry.name = row.name;
        for (int i = 0; i < row.bicCount; ++i)
            entry.bics.emplace_back(row.bics[i]);
        entry.ibanRule = row.ibanRule;
        entry.successorCode = row.successorCode;
    }
    return entries;
}

}  // namespace

std::string BankDataInUse::Text() const
{
    return std::string(imported ? "die importierten Bankdaten (" : "die eingebauten Bankdaten (") +
           BankCodes(entries) + ", gültig bis " + validUntil.Format("%d.%m.%Y") + ")";
}

// When importedEntries is null, a local vector takes the records so the file is still read.
// Entries are cleared first, so the caller never sees earlier content.
BankDataInUse LoadBankDataInUse(const std::string& settingsFilePath, std::vector<BankDataEntry>* importedEntries,
                                StoredBankData* stored)
{
    BankDataInUse inUse;
    std::vector<BankDataEntry> own;
    std::vector<BankDataEntry>& entries = importedEntries != nullptr ? *importedEntries : own;
    entries.clear();
    if (!settingsFilePath.empty()) {
        const StoredBankData state = ReadStoredBankData(ImportedBankDataPath(settingsFilePath), &entries);
        if (stored != nullptr)
            *stored = state;
        // The comparison is strict: an import valid until the same day as the compiled-in data
        // loses. An unreadable or faulty file is still reported through stored but is not used.
        if (state.usable && state.validUntil > CompiledBankDataValidUntil()) {
            inUse.imported = true;
            inUse.path = state.path;
            inUse.validUntil = state.validUntil;
            inUse.entries = state.entries;
            return inUse;
        }
        // The read may have filled entries even though the import is rejected, so they are cleared
        // to keep them empty whenever the compiled-in data wins.
        entries.clear();
    } else if (stored != nullptr) {
        *stored = StoredBankData();
    }
    // For the compiled-in fallback, the count is the number of table rows.
    inUse.validUntil = CompiledBankDataValidUntil();
    inUse.entries = BankTableRows().size();
    return inUse;
}

BankDataInUse BankDataInUseBeside(const std::string& settingsFilePath)
{
    return LoadBankDataInUse(settingsFilePath, nullptr);
}

// When the compiled-in data wins, the vector is left empty by the loader and is replaced by the
// converted table.
std::vector<BankDataEntry> BankDataEntriesInUse(const std::string& settingsFilePath, BankDataInUse* inUse)
{
    std::vector<BankDataEntry> entries;
    const BankDataInUse loaded = LoadBankDataInUse(settingsFilePath, &entries);
    if (!loaded.imported)
        entries = CompiledEntries();
    if (inUse != nullptr)
        *inUse = loaded;
    return entries;
}

// Walks the quarterly change dates of this year and the next in order and returns the first one
// strictly after the date part. For example, day 2025-12-01 is itself the first Monday of
// December, so it is skipped and 2026-03-02 is returned.
DateTime BankDataChangeDateAfter(const DateTime& day)
{
    const DateTime date = day.DatePart();
    for (int year = date.Year(); year <= date.Year() + 1; ++year)
        for (int month : {3, 6, 9, 12})
            if (const DateTime change = FirstMonday(year, month); change > date)
                return change;
    // If no date is found, the result is an invalid date.
    return DateTime();
}

DateTime DefaultBankDataValidUntil(const DateTime& importDay)
{
    if (!importDay.IsValid())
        return DateTime();
    // Continuing the example above, an import on 2025-12-01 is valid until 2026-03-01. An invalid
    // import day gives an invalid date, which StoreBankDataImport refuses.
    return BankDataChangeDateAfter(importDay).AddDays(-1);
}

bool IsOlderThanInUse(const DateTime& validUntil, const BankDataInUse& inUse)
{
    // Strict comparison: data valid until the same day as the data in use do not count as older.
    return validUntil < inUse.validUntil;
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
    // A read failure counts as an existing file, so its problem is reported. A missing file
    // returns with exists false, usable false and no problem.
    if (!ReadFileIfPresent(path, content, stored.exists)) {
        stored.exists = true;
        stored.problem = "Die Datei " + path + " kann nicht gelesen werden.";
        return stored;
    }
    if (!stored.exists)
        return stored;
    // The header ends at the first LF, and a CR before it is dropped, so the CRLF header
    // StoreBankDataImport writes parses.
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
    // Records start on the second line of the file, so messages name the same line numbers as the
    // file.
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

bool PrepareBankDataImport(const std::string& sourcePath, const std::string& settingsFilePath, const DateTime& today,
                           PreparedBankData& prepared, std::string& message)
{
    // Resetting prepared first means a failure leaves nothing from a previous call.
    prepared = PreparedBankData();
    prepared.sourcePath = sourcePath;
    std::string content;
    if (!ReadInputFile(sourcePath, kMaxBankDataFileBytes, content, message)) {
        message += " Die Bankdaten wurden nicht geändert.";
        return false;
    }
    if (!ReadBankDataFile(content, prepared.data, message)) {
        message = sourcePath + ", " + message + " Die Bankdaten wurden nicht geändert.";
        return false;
    }
    const std::vector<BankDataEntry> inUse = BankDataEntriesInUse(settingsFilePath, &prepared.inUse);
    // The data in use is handed to TakeIbanRules before CompareBankData, so the comparison sees
    // prepared.data after that step.
    TakeIbanRules(prepared.data, inUse);
    prepared.changes = CompareBankData(inUse, prepared.data);
    prepared.validUntil = DefaultBankDataValidUntil(today);
    return true;
}

std::string ImportObjection(const PreparedBankData& prepared, const DateTime& validUntil)
{
    const BankDataInUse& inUse = prepared.inUse;
    const std::size_t entries = prepared.data.entries.size();
    // Age is checked first, so a file that is both older and short is objected to for its age.
    if (IsOlderThanInUse(validUntil, inUse))
        return "Die Bankdaten von " + prepared.sourcePath + " gelten bis " + validUntil.Format("%d.%m.%Y") +
               ", kürzer als " + inUse.Text() + ", die in Gebrauch sind.";
    // Integer form of the 90 % test. With 3612 codes in use the limit is 325080: 3250 entries give
    // 325000 and an objection, 3251 give 325100 and none. The subtraction in the message cannot
    // wrap, because the condition holds only while entries is below inUse.entries.
    if (entries * 100 < inUse.entries * kPlausiblePercent)
        return prepared.sourcePath + " enthält nur " + BankCodes(entries) + "; " +
               ThousandsText(inUse.entries - entries) + " der " + BankCodes(inUse.entries) +
               " in Gebrauch fielen weg (" + inUse.Text() + "). Ist die Datei unvollständig?";
    return {};
}

bool StoreBankDataImport(const PreparedBankData& prepared, const DateTime& validUntil,
                         const std::string& settingsFilePath, std::string& message)
{
    if (!validUntil.IsValid()) {
        message = "Bitte geben Sie ein gültiges Datum an, bis zu dem die Bankdaten gelten.";
        return false;
    }
    if (settingsFilePath.empty()) {
        message = "Der Ordner der Einstellungen ist nicht bekannt; die Bankdaten wurden nicht gespeichert.";
        return false;
    }
    // The whole content is built before anything is written, with a CRLF after the header line.
    const std::string stored = std::string(kHeader) + DateText(validUntil) + "\r\n" + StoredRecordText(prepared.data);
    const std::string path = ImportedBankDataPath(settingsFilePath);
    if (!ReplaceFileContent(path, stored)) {
        message = "Die Bankdaten können nicht nach " + path + " geschrieben werden; sie wurden nicht geändert.";
        return false;
    }
    return true;
}

bool ImportBankData(const std::string& sourcePath, const DateTime& validUntil, const std::string& settingsFilePath,
                    std::string& message, std::size_t& entryCount, bool force, BankDataChanges* changes)
{
    if (!validUntil.IsValid()) {
        message = "Bitte geben Sie ein gültiges Datum an, bis zu dem die Bankdaten gelten (--valid-until JJJJ-MM-TT).";
        return false;
    }
    PreparedBankData prepared;
    // The current day only sets the suggested validity; here the given validUntil is used.
    if (!PrepareBankDataImport(sourcePath, settingsFilePath, DateTime::Now(), prepared, message))
        return false;
    // The settings path is checked after preparing, so a bad source file is reported first.
    if (settingsFilePath.empty()) {
        message = "Der Ordner der Einstellungen ist nicht bekannt; die Bankdaten wurden nicht gespeichert.";
        return false;
    }
    if (const std::string objection = ImportObjection(prepared, validUntil); !force && !objection.empty()) {
        message = objection + " Die Bankdaten wurden nicht geändert (mit --force trotzdem).";
        return false;
    }
    if (!StoreBankDataImport(prepared, validUntil, settingsFilePath, message))
        return false;
    // entryCount and changes are set only on success.
    entryCount = prepared.data.entries.size();
    if (changes != nullptr)
        *changes = prepared.changes;
    return true;
}

bool RemoveImportedBankData(const std::string& settingsFilePath, std::string& message)
{
    const std::string path = ImportedBankDataPath(settingsFilePath);
    std::error_code error;
    // Removing a file that does not exist sets no error, so having no import returns true.
    std::filesystem::remove(path, error);
    if (error) {
        message = "Die Datei " + path + " kann nicht entfernt werden: " + error.message();
        return false;
    }
    return true;
}
