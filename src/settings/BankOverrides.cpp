#include "settings/BankOverrides.h"

namespace {

constexpr const char* kBicKey = "BIC";
// Stored BICs and IBANs were read into buffers of this size, so longer values are cut as then.
constexpr std::size_t kStoredValueBuffer = 50;
// The flag was read as a number from a buffer of this size.
constexpr std::size_t kNumberBuffer = 4096;

std::string Cut(const std::string& value, std::size_t buffer)
{
    return value.substr(0, buffer - 1);
}

}  // namespace

CBankOverrides CBankOverrides::Read(const std::string& settingsPath)
{
    CBankOverrides overrides;
    overrides.settingsPath_ = settingsPath;
    overrides.entries_ = ReadPrivateProfileEntries(settingsPath);
    return overrides;
}

const std::string* CBankOverrides::Find(const std::string& section, const std::string& key) const
{
    if (entries_.empty())
        return nullptr;
    thread_local std::string lookupKey;
    MakeProfileLookupKey(lookupKey, section, key);
    auto found = entries_.find(lookupKey);
    return found != entries_.end() ? &found->second : nullptr;
}

std::string CBankOverrides::Bic(const std::string& bankCode) const
{
    const std::string* bic = Find(bankCode, kBicKey);
    return bic != nullptr ? Cut(*bic, kStoredValueBuffer) : std::string();
}

std::optional<StoredIban> CBankOverrides::Iban(const std::string& bankCode, const std::string& accountKey) const
{
    const std::string* iban = Find(bankCode, accountKey);
    if (iban == nullptr || iban->empty())
        return std::nullopt;
    const std::string* flag = Find(bankCode, FlagKey(accountKey));
    return StoredIban{Cut(*iban, kStoredValueBuffer),
                      flag != nullptr && ProfileIntOf(Cut(*flag, kNumberBuffer), 0) != 0};
}

void CBankOverrides::Reread(const std::string& section, const std::string& key)
{
    std::string lookupKey;
    MakeProfileLookupKey(lookupKey, section, key);
    // A value the file cannot hold reads back as the default, so that marks a missing entry.
    const std::string missing(1, '\n');
    std::string value = GetPrivateProfileString(section, key, missing, settingsPath_, std::string::npos);
    if (value == missing)
        entries_.erase(lookupKey);
    else
        entries_.insert_or_assign(std::move(lookupKey), std::move(value));
}

bool CBankOverrides::StoreBic(const std::string& bankCode, const std::optional<std::string>& bic)
{
    if (settingsPath_.empty())
        return false;
    const bool written = WritePrivateProfileString(bankCode, kBicKey, bic, settingsPath_);
    Reread(bankCode, kBicKey);
    return written;
}

bool CBankOverrides::StoreIban(const std::string& bankCode, const std::string& accountKey,
                               const std::optional<StoredIban>& iban)
{
    if (settingsPath_.empty())
        return false;
    const std::string flagKey = FlagKey(accountKey);
    bool written = false;
    if (iban) {
        // The flag first: an IBAN without it would take the wrong BIC.
        written = WritePrivateProfileString(bankCode, flagKey,
                                            iban->bicFromIban ? std::optional<std::string>("1") : std::nullopt,
                                            settingsPath_) &&
                  WritePrivateProfileString(bankCode, accountKey, iban->iban, settingsPath_);
    } else {
        const bool removedFlag = WritePrivateProfileString(bankCode, flagKey, std::nullopt, settingsPath_);
        const bool removedIban = WritePrivateProfileString(bankCode, accountKey, std::nullopt, settingsPath_);
        written = removedFlag && removedIban;
    }
    Reread(bankCode, flagKey);
    Reread(bankCode, accountKey);
    return written;
}

void CBankOverrides::RereadBic(const std::string& bankCode)
{
    if (!settingsPath_.empty())
        Reread(bankCode, kBicKey);
}
