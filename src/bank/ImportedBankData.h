#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dta/DateTime.h"

struct BankDataEntry;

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
    DateTime validUntil;
    std::size_t entries = 0;   // bank codes

    // "die importierten Bankdaten (3.612 Bankleitzahlen, gültig bis 08.03.2026)"
    std::string Text() const;
};
BankDataInUse BankDataInUseBeside(const std::string& settingsFilePath);

// The Bundesbank file is larger than this by far only when it is no such file.
constexpr std::uint64_t kMaxBankDataFileBytes = 32ull << 20;

// Checks the file at sourcePath and stores it with its validity, written atomically. On any
// fault returns false with a German message (naming the line of a bad record) and changes
// nothing. Unless force is set, data not valid longer than the data in use and data with far
// fewer bank codes (a file cut short) are refused too, saying what would be lost.
bool ImportBankData(const std::string& sourcePath, const DateTime& validUntil, const std::string& settingsFilePath,
                    std::string& message, std::size_t& entryCount, bool force = false);

// Removes the stored import; true also when there was none.
bool RemoveImportedBankData(const std::string& settingsFilePath, std::string& message);
