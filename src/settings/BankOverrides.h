#pragma once
#include <optional>
#include <string>

#include "settings/PrivateProfile.h"

// An IBAN the user stored for an account, and whether the account's BIC is that of the bank code
// inside it.
struct StoredIban {
    std::string iban;
    bool bicFromIban = false;
};

// The BICs and IBANs the user stored in the settings file to be used instead of the derived ones.
// The section of a bank code holds the bank's BIC under "BIC", an account's IBAN under the
// account's key (the caller's spelling of the account) and its flag under that key and "_BIC".
// A run reads them once; what is stored through this value goes to the file and to the value
// alike, so later payments of the same run see it.
class CBankOverrides {
public:
    CBankOverrides() = default;   // none stored; stores write nothing
    // The overrides of the settings file at settingsPath; none for an empty path or a missing file.
    static CBankOverrides Read(const std::string& settingsPath);

    const std::string& SettingsPath() const { return settingsPath_; }

    // The BIC stored for the bank code, empty when none.
    std::string Bic(const std::string& bankCode) const;
    // The IBAN stored for the account; nullopt when none (or an empty one) is stored.
    std::optional<StoredIban> Iban(const std::string& bankCode, const std::string& accountKey) const;

    // Store or, without a value, remove; false when the file could not be written, which leaves
    // file and value as they were. Without a settings path nothing is stored and the answer is false.
    bool StoreBic(const std::string& bankCode, const std::optional<std::string>& bic);
    bool StoreIban(const std::string& bankCode, const std::string& accountKey, const std::optional<StoredIban>& iban);

    // Takes the bank code's BIC again from the file, after someone else (the BIC dialog of a run)
    // may have stored one there.
    void RereadBic(const std::string& bankCode);

    // The key of an account's flag.
    static std::string FlagKey(const std::string& accountKey) { return accountKey + "_BIC"; }

private:
    const std::string* Find(const std::string& section, const std::string& key) const;
    // The entry as the file now holds it, after a write.
    void Reread(const std::string& section, const std::string& key);

    std::string settingsPath_;
    ProfileEntries entries_;
};
