#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bank/BankDataChanges.h"
#include "bank/BankDataFile.h"
#include "dta/DateTime.h"

// A Bundesbank bank code file imported by the user, stored beside the settings file as
// "BANKDATEN.TXT": one line "ORBELIN-BANKDATEN GUELTIG-BIS=YYYY-MM-DD", then the records as
// imported. The directory uses it when its validity ends later than that of the compiled-in data.

std::string ImportedBankDataPath(const std::string& settingsFilePath);

struct StoredBankData {
    std::string path;
    bool exists = false;
    bool usable = false;          // exists and reads without fault
    DateTime validUntil;
    std::size_t entries = 0;
    std::string problem;          // German, when it exists but is not usable
};

// Reads the stored import at path; entries (may be null) receives its directory entries.
StoredBankData ReadStoredBankData(const std::string& path, std::vector<BankDataEntry>* entries);

// The bank data a conversion beside this settings file uses: the stored import when it is
// usable and valid longer than the compiled-in data, otherwise the compiled-in data.
struct BankDataInUse {
    bool imported = false;
    std::string path;          // the stored import when imported
    DateTime validUntil;
    std::size_t entries = 0;   // bank codes

    // "die importierten Bankdaten (3.612 Bankleitzahlen, gültig bis 08.03.2026)"
    std::string Text() const;
};
BankDataInUse BankDataInUseBeside(const std::string& settingsFilePath);

// The one loader of bank data, for the directory of the programs, the status and the import alike:
// decides as BankDataInUseBeside; importedEntries (may be null) receives the entries of the stored
// import when it is in use and is left empty otherwise. stored (may be null) receives the state of
// the stored import, in use or not.
BankDataInUse LoadBankDataInUse(const std::string& settingsFilePath, std::vector<BankDataEntry>* importedEntries,
                                StoredBankData* stored = nullptr);

// The entries of the data in use, compiled-in ones converted; ascending bank codes.
std::vector<BankDataEntry> BankDataEntriesInUse(const std::string& settingsFilePath, BankDataInUse* inUse = nullptr);

// Bundesbank bank code files come into force on the first Monday of March, June, September and
// December. The first such date after day (not on it).
DateTime BankDataChangeDateAfter(const DateTime& day);
// Without a date given, imported data hold until the day before the next change date after the
// day of the import.
DateTime DefaultBankDataValidUntil(const DateTime& importDay);
// Data valid until validUntil are older than those in use: storing them needs a confirmation.
bool IsOlderThanInUse(const DateTime& validUntil, const BankDataInUse& inUse);

// A bank code file read and compared, nothing stored yet: what an import dialog shows.
struct PreparedBankData {
    std::string sourcePath;
    BankDataSet data;
    BankDataInUse inUse;
    BankDataChanges changes;   // against the data in use, with the standard-rule warning
    DateTime validUntil;       // suggested: DefaultBankDataValidUntil of the day of the import
};

// Reads and checks the file at sourcePath and compares it with the data in use beside the
// settings file. False with a German message (naming line and field of a bad record) otherwise.
bool PrepareBankDataImport(const std::string& sourcePath, const std::string& settingsFilePath, const DateTime& today,
                           PreparedBankData& prepared, std::string& message);

// Why storing prepared with validUntil needs a confirmation (--force): older than the data in use,
// or far fewer bank codes (a file cut short). Empty when nothing speaks against it.
std::string ImportObjection(const PreparedBankData& prepared, const DateTime& validUntil);

// Stores prepared with validUntil in one step (nothing half-written on any fault). Does not ask;
// the caller has seen ImportObjection. The caller then calls ReloadBankDirectory when no entry of
// the directory is in use.
bool StoreBankDataImport(const PreparedBankData& prepared, const DateTime& validUntil,
                         const std::string& settingsFilePath, std::string& message);

// The Bundesbank file is larger than this by far only when it is no such file.
constexpr std::uint64_t kMaxBankDataFileBytes = 32ull << 20;

// Prepares, checks and stores in one: on any fault returns false with a German message and changes
// nothing. Unless force is set, an ImportObjection refuses it, saying what would be lost.
// changes (may be null) receives what the import changed.
bool ImportBankData(const std::string& sourcePath, const DateTime& validUntil, const std::string& settingsFilePath,
                    std::string& message, std::size_t& entryCount, bool force = false,
                    BankDataChanges* changes = nullptr);

// Removes the stored import, going back to the compiled-in data; true also when there was none.
bool RemoveImportedBankData(const std::string& settingsFilePath, std::string& message);
