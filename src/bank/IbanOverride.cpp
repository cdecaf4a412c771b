#include "bank/IbanOverride.h"

#include <optional>

#include "bank/BlzInfo.h"
#include "bank/CheckAccount.h"
#include "bank/GetIban.h"
#include "bank/SpecialAccounts.h"
#include "bank/IdentifierValidation.h"
#include "settings/BankOverrides.h"
#include "ui/IRunInteraction.h"

namespace {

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
                                       const CBankOverrides& overrides)
{
    IbanOverrideView view;
    if (std::optional<StoredIban> stored = overrides.Iban(bankCode, IbanOverrideKey(account))) {
        view.storedIban = std::move(stored->iban);
        view.bicFromIban = stored->bicFromIban;
    }
    std::string bic;
    view.determinedIban = GetIban(bankCode, account, bic, CBankOverrides());
    return view;
}

OverrideResult StoreIbanOverride(const std::string& bankCode, const std::string& account, const std::string& iban,
                                 bool bicFromIban, CBankOverrides& overrides, IRunInteraction& interaction)
{
    OverrideResult result = CheckIbanEntry(bankCode, account, iban, false, interaction);
    if (!result.accepted || overrides.SettingsPath().empty())
        return result;
    std::string bic;
    std::string computed = GetIban(bankCode, account, bic, CBankOverrides());
    result.stored = !iban.empty() && iban != computed;
    result.written = overrides.StoreIban(bankCode, IbanOverrideKey(account),
                                         result.stored ? std::optional<StoredIban>({iban, bicFromIban}) : std::nullopt);
    return result;
}
