#include "bank/GetIban.h"

#include <functional>
#include <optional>
#include <utility>

#include "bank/BlzInfo.h"
#include "bank/ComputeIbanBic.h"
#include "bank/GetBic.h"
#include "bank/MakeGermanIban.h"
#include "bank/SpecialAccounts.h"
#include "settings/BankOverrides.h"

std::string IbanOverrideKey(const std::string& account)
{
    return FillAccount10(account);
}

namespace {

// The IBAN the user stored for the account, if any; its "_BIC" flag makes bic the BIC of the
// bank code inside it.
bool TakeStoredIban(const std::string& bankCode, const std::string& account, std::string& bic,
                    const CBankOverrides& overrides, std::string& iban)
{
    std::optional<StoredIban> stored = overrides.Iban(bankCode, IbanOverrideKey(account));
    if (!stored)
        return false;
    iban = std::move(stored->iban);
    if (stored->bicFromIban && iban.size() > 4) {
        if (const BlzInfoIBAN* entry = LookupBank(iban.substr(4, 8)))
            bic = std::string(entry->bics[0]);
    }
    return true;
}

// The derived IBAN, or the standard one; the derived BIC replaces bic unless there is none.
void TakeDerived(const std::string& bankCode, const std::string& account, const std::string& derivedBic,
                 std::string derivedIban, std::string& bic, std::string& iban)
{
    iban = std::move(derivedIban);
    if (iban.empty())
        MakeGermanIban(iban, bankCode, account);
    if (!derivedBic.empty())
        bic = derivedBic;
}

}  // namespace

std::string GetIban(const std::string& bankCode, const std::string& account, std::string& bic,
                    const CBankOverrides& overrides, int* derivation)
{
    if (derivation != nullptr)
        *derivation = -1;
    std::string iban;
    if (TakeStoredIban(bankCode, account, bic, overrides, iban))
        return iban;
    std::string derivedBic, derivedIban;
    const int result = ComputeIbanBic(bankCode, account, derivedBic, derivedIban);
    if (derivation != nullptr)
        *derivation = result;
    TakeDerived(bankCode, account, derivedBic, std::move(derivedIban), bic, iban);
    return iban;
}

void GetBicAndIban(const std::string& bankCode, const std::string& account, IProgress*& progressWindow,
                   CBankOverrides& overrides, IRunInteraction* interaction, std::string& bic, std::string& iban,
                   int* derivation)
{
    if (derivation != nullptr)
        *derivation = -1;
    std::string derivedBic, derivedIban;
    bool derived = false;
    auto derive = [&] {
        if (!derived) {
            const int result = ComputeIbanBic(bankCode, account, derivedBic, derivedIban);
            if (derivation != nullptr)
                *derivation = result;
        }
        derived = true;
    };
    bic = GetBic(bankCode, account, progressWindow, overrides, interaction, derive, derivedBic);
    if (TakeStoredIban(bankCode, account, bic, overrides, iban))
        return;
    derive();
    TakeDerived(bankCode, account, derivedBic, std::move(derivedIban), bic, iban);
}

std::string GetIbanAndBic(const std::string& bankCode, const std::string& account, std::string& bic,
                          const CBankOverrides& overrides, IbanDerivation* derivation)
{
    IbanDerivation local;
    IbanDerivation& derived = derivation != nullptr ? *derivation : local;
    derived.result = ComputeIbanBic(bankCode, account, derived.bic, derived.iban, &derived.status);
    // GetBic and GetIban with the stored values, both on the derivation just made.
    bic = StoredOrDerivedBic(bankCode, overrides, [] {}, derived.bic);
    std::string iban;
    if (TakeStoredIban(bankCode, account, bic, overrides, iban))
        return iban;
    TakeDerived(bankCode, account, derived.bic, derived.iban, bic, iban);
    return iban;
}
