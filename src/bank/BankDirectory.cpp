#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "bank/BankDataFile.h"
#include "bank/BankDirectoryTable.h"
#include "bank/BlzInfo.h"
#include "bank/ImportedBankData.h"
#include "settings/SettingsLocation.h"

namespace {

std::string EightDigits(std::uint32_t bankCode)
{
    std::string key(8, '0');
    for (int i = 7; i >= 0 && bankCode != 0; --i, bankCode /= 10)
        key[static_cast<std::size_t>(i)] = static_cast<char>('0' + bankCode % 10);
    return key;
}

// The value of a text of exactly eight decimal digits.
bool EightDigitValue(const std::string& text, std::uint32_t& value)
{
    if (text.size() != 8)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return true;
}

// The directory's entries in ascending order of bank code. Its keys are eight digits, so a
// lookup can read the key as a number and search integers instead of hashing and comparing
// text; a conversion run and iban --stdin look up one bank code per account.
struct IndexEntry {
    std::uint32_t bankCode;
    const BlzInfoIBAN* entry;
};

struct BankIndex {
    std::vector<IndexEntry> entries;
    bool complete = true;   // false: some key is not eight digits, look up in the map itself

    void Build(const BankDirectory& directory)
    {
        entries.clear();
        entries.reserve(directory.size());
        for (const auto& [key, entry] : directory) {
            std::uint32_t value = 0;
            if (!EightDigitValue(key, value)) {
                complete = false;
                continue;
            }
            entries.push_back({value, entry.get()});
        }
        std::sort(entries.begin(), entries.end(),
                  [](const IndexEntry& a, const IndexEntry& b) { return a.bankCode < b.bankCode; });
    }

    const BlzInfoIBAN* Find(std::uint32_t bankCode) const
    {
        auto below = [](const IndexEntry& entry, std::uint32_t code) { return entry.bankCode < code; };
        auto found = std::lower_bound(entries.begin(), entries.end(), bankCode, below);
        return found != entries.end() && found->bankCode == bankCode ? found->entry : nullptr;
    }
};

// The directory the process uses and where it came from. Imported entries own their texts here;
// the entries of the directory point into them.
struct ActiveBankData {
    BankDirectory directory;
    BankIndex index;
    DateTime validUntil;
    std::string importedPath;   // empty: the compiled-in data are in use
    std::vector<BankDataEntry> imported;
    std::vector<std::vector<std::string_view>> importedBics;
};

// Built once; the pointer is read without a lock on every lookup after that.
std::mutex activeMutex;
std::unique_ptr<ActiveBankData> activeOwner;
std::atomic<ActiveBankData*> active{nullptr};
std::function<std::string()> settingsFileSource;

void BuildFromImport(ActiveBankData& data)
{
    data.importedBics.reserve(data.imported.size());
    data.directory.reserve(data.imported.size());
    for (const BankDataEntry& entry : data.imported) {
        std::vector<std::string_view>& bics = data.importedBics.emplace_back(entry.bics.begin(), entry.bics.end());
        if (bics.empty())
            bics.emplace_back();
        const int bicCount = static_cast<int>(entry.bics.size());
        std::unique_ptr<BlzInfoIBAN> info;
        if (bicCount >= 2)
            info = std::make_unique<BlzInfoIBAN>(static_cast<std::uint32_t>(std::stoul(entry.bankCode)), entry.methodCode,
                                                 entry.name, bicCount, bics.data(), entry.successorCode);
        else
            info = std::make_unique<BlzInfoIBAN>(static_cast<std::uint32_t>(std::stoul(entry.bankCode)), entry.methodCode,
                                                 bicCount, entry.name, bics.data(), entry.successorCode);
        info->ibanRule = entry.ibanRule;
        data.directory.insert_or_assign(entry.bankCode, std::move(info));
    }
}

std::unique_ptr<ActiveBankData> LoadBankData()
{
    auto data = std::make_unique<ActiveBankData>();
    std::string settingsFile = SettingsFilePath();
    if (settingsFile.empty() && settingsFileSource)
        settingsFile = settingsFileSource();
    const BankDataInUse inUse = LoadBankDataInUse(settingsFile, &data->imported);
    data->validUntil = inUse.validUntil;
    if (inUse.imported) {
        data->importedPath = inUse.path;
        BuildFromImport(*data);
    } else {
        BuildBankDirectory(data->directory);
    }
    data->index.Build(data->directory);
    return data;
}

ActiveBankData& ActiveData()
{
    if (ActiveBankData* data = active.load(std::memory_order_acquire))
        return *data;
    std::lock_guard lock(activeMutex);
    if (!activeOwner) {
        activeOwner = LoadBankData();
        active.store(activeOwner.get(), std::memory_order_release);
    }
    return *activeOwner;
}

}  // namespace

const BankDirectory& ProcessBankDirectory()
{
    return ActiveData().directory;
}

void FindBankDataBesideSettings(std::function<std::string()> settingsFile)
{
    std::lock_guard lock(activeMutex);
    settingsFileSource = std::move(settingsFile);
}

void ReloadBankDirectory()
{
    std::lock_guard lock(activeMutex);
    active.store(nullptr, std::memory_order_release);
    activeOwner.reset();
}

std::string BankDataInUsePath()
{
    return ActiveData().importedPath;
}

void BuildBankDirectory(BankDirectory& directory)
{
    const auto rows = BankTableRows();
    directory.reserve(directory.size() + rows.size());
    for (const BankTableRow& row : rows) {
        std::unique_ptr<BlzInfoIBAN> entry;
        if (row.bicCount >= 2)
            entry = std::make_unique<BlzInfoIBAN>(row.bankCode, row.methodCode, row.name,
                                                  row.bicCount, row.bics, row.successorCode);
        else
            entry = std::make_unique<BlzInfoIBAN>(row.bankCode, row.methodCode, row.bicCount,
                                                  row.name, row.bics, row.successorCode);
        entry->ibanRule = row.ibanRule;
        directory.insert_or_assign(EightDigits(row.bankCode), std::move(entry));
    }
}

const BlzInfoIBAN* LookupBank(const std::string& bankCode)
{
    const ActiveBankData& data = ActiveData();
    std::uint32_t value = 0;
    if (data.index.complete) {
        if (!EightDigitValue(bankCode, value))
            return nullptr;   // every key has eight digits
        return data.index.Find(value);
    }
    auto found = data.directory.find(bankCode);
    return found == data.directory.end() ? nullptr : found->second.get();
}

DateTime CompiledBankDataValidUntil()
{
    return DateTime(2023, 9, 3);
}

DateTime BankDataValidUntil()
{
    return ActiveData().validUntil;
}

bool BankDataExpired(const DateTime& now)
{
    // Whole days of the span, cut toward zero: the whole of the last valid day still counts.
    if (!now.IsValid())
        return false;
    const DateTime validUntil = BankDataValidUntil();
    const long long seconds = (now.DayNumber() - validUntil.DayNumber()) * 86400LL +
                              now.Hour() * 3600LL + now.Minute() * 60LL + now.Second();
    return seconds / 86400 > 0;
}
