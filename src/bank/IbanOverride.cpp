#include "bank/IbanOverride.h"

#include <optional>

#include "bank/BlzInfo.h"
#include "bank/CheckAccount.h"
#include "bank/GetIban.h"
#include "bank/SpecialAccounts.h"
#include "bank/IdentifierValidation.h"
#include "settings/PrivateProfile.h"
#include "ui/IRunInteraction.h"

namespace {

constexpr std::size_t kStoredValueBuffer = 50;
constexpr std::size_t kIbanFieldLength = 22;

bool IsDigits(const std::string& text)
{
    return text.find_first_not_of("0123456789") == std::string::npos;
}

bool AccountPasses(const std::string& bankCode, const std::string& account, const BlzInfoIBAN* entry)
{
    std::string account10 = FillAccount10(account);
    bool passed = true;   // an unknown bank code has no method to fail
    if (entry != nullptr) {
        std::string checked;
        passed = CheckAccount(account10, bankCode, CheckMethodNumber(*entry), checked) == 1;
    }
    if (passed || bankCode[3] == '4' || bankCode[3] == '8')
        return passed;
    // Donation and special accounts that the IBAN rules replace fail their own check.
    if (bankCode == "50070010" && StripLeadingZeros(account10) == "9999")
        return true;
    std::string replaced = account10;
    return ReplaceSpecialAccount(bankCode, replaced, -1);
}

}  // namespace

OverrideResult CheckIbanEntry(const std::string& bankCode, const std::string& account, const std::string& iban,
                              bool determining, IRunInteraction& interaction)
{
    if (!IsOverrideBankCode(bankCode))
        return Refused(kBankCodeMessage, kControlBankCode);
    const BlzInfoIBAN* entry = LookupBank(bankCode);
    if (entry == nullptr &&
        interaction.Ask("Bankleitzahl ist unbekannt. Dennoch verwenden?", Buttons::YesNo) != Answer::Yes)
        return Refused("", kControlBankCode);
    // The account field takes at most ten digits.
    if (StripLeadingZeros(account).empty() || account.size() > 10 || !IsDigits(account))
        return Refused("Bitte geben Sie eine gültige Kontonummer an!", kControlBicOrAccount);
    if (!AccountPasses(bankCode, account, entry) &&
        interaction.Ask("Kontonummernprüfung für dieses Konto ist fehlgeschlagen! Dennoch verwenden?",
                        Buttons::YesNo) != Answer::Yes)
        return Refused("", kControlBicOrAccount);
    if (!iban.empty() && !determining) {
        std::string message;
        if (iban.size() > kIbanFieldLength || !ValidateIban(iban, "DE", message))
            return Refused(message.empty() ? "IBAN ist ungültig!" : message, kControlIban);
    }
    return Accepted();
}

IbanOverrideView DetermineIbanOverride(const std::string& bankCode, const std::string& account,
                                       const std::string& settingsPath)
{
    IbanOverrideView view;
    if (!settingsPath.empty()) {
        view.storedIban =
            GetPrivateProfileString(bankCode, IbanOverrideKey(account), "", settingsPath, kStoredValueBuffer);
        view.bicFromIban = !view.storedIban.empty() &&
                           GetPrivateProfileInt(bankCode, IbanOverrideBicKey(account), 0, settingsPath) != 0;
    }
    std::string bic;
    view.determinedIban = GetIban(bankCode, account, bic, false, settingsPath);
    return view;
}

OverrideResult StoreIbanOverride(const std::string& bankCode, const std::string& account, const std::string& iban,
                                 bool bicFromIban, const std::string& settingsPath, IRunInteraction& interaction)
{
    OverrideResult result = CheckIbanEntry(bankCode, account, iban, false, interaction);
    if (!result.accepted || settingsPath.empty())
        return result;
    std::string bic;
    std::string computed = GetIban(bankCode, account, bic, false, settingsPath);
    const std::string key = IbanOverrideKey(account);
    const std::string bicKey = IbanOverrideBicKey(account);
    if (!iban.empty() && iban != computed) {
        result.stored = true;
        result.written = WritePrivateProfileString(bankCode, bicKey,
                                                   bicFromIban ? std::optional<std::string>("1") : std::nullopt,
                                                   settingsPath) &&
                         WritePrivateProfileString(bankCode, key, iban, settingsPath);
    } else {
        bool removedFlag = WritePrivateProfileString(bankCode, bicKey, std::nullopt, settingsPath);
        bool removedIban = WritePrivateProfileString(bankCode, key, std::nullopt, settingsPath);
        result.written = removedFlag && removedIban;
    }
    return result;
}
