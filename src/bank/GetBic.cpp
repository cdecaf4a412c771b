#include "bank/GetBic.h"

#include "bank/BlzInfo.h"
#include "bank/ComputeIbanBic.h"
#include "settings/BankOverrides.h"
#include "ui/IRunInteraction.h"

std::string GetBic(const std::string& bankCode, const std::string& account, IProgress*& progressWindow,
                   CBankOverrides& overrides, IRunInteraction* interaction)
{
    std::string bic, iban;
    return GetBic(bankCode, account, progressWindow, overrides, interaction,
                  [&] { ComputeIbanBic(bankCode, account, bic, iban); }, bic);
}

std::string StoredOrDerivedBic(const std::string& bankCode, const CBankOverrides& overrides,
                               const std::function<void()>& derive, const std::string& derivedBic)
{
    std::string stored = overrides.Bic(bankCode);
    if (!stored.empty())
        return stored;
    if (LookupBank(bankCode) != nullptr) {
        derive();
        return derivedBic;
    }
    return {};
}

std::string GetBic(const std::string& bankCode, const std::string& account, IProgress*& progressWindow,
                   CBankOverrides& overrides, IRunInteraction* interaction, const std::function<void()>& derive,
                   const std::string& derivedBic)
{
    std::string bic = StoredOrDerivedBic(bankCode, overrides, derive, derivedBic);
    if (!bic.empty() || interaction == nullptr)
        return bic;
    if (progressWindow != nullptr) {
        progressWindow->Destroy();
        progressWindow = nullptr;
    }
    std::optional<std::string> answer = interaction->AskBic(bankCode, account);
    overrides.RereadBic(bankCode);
    return answer.value_or(std::string());
}
