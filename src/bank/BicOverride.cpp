#include "bank/BicOverride.h"

#include <optional>

#include "bank/BlzInfo.h"
#include "bank/IdentifierValidation.h"
#include "settings/BankOverrides.h"

namespace {

// The dialog's field shows at most this many characters less one of a stored BIC.
constexpr std::size_t kBicDialogBuffer = 20;

}  // namespace

OverrideResult CheckBicEntry(const std::string& bankCode, const std::string& bic, bool determining)
{
    if (!IsOverrideBankCode(bankCode))
        return Refused(kBankCodeMessage, kControlBankCode);
    if (!bic.empty() && !determining && !IsGermanBic(bic))
        return Refused("Bitte erfassen Sie eine gültige BIC für ein deutsches Institut!", kControlBicOrAccount);
    return Accepted();
}

BicOverrideView DetermineBicOverride(const std::string& bankCode, const CBankOverrides& overrides)
{
    BicOverrideView view;
    if (const BlzInfoIBAN* entry = LookupBank(bankCode)) {
        std::string bic(entry->bics[0]);
        // Commerzbank branches are reached through the head office BIC, except the "HD" ones.
        bool commerzbank = bic.compare(0, 6, "COBADE") == 0 && bic.compare(6, 2, "HD") != 0;
        view.directoryBic = commerzbank ? "COBADEFFXXX" : bic;
    } else {
        view.directoryBic = "<n.a.>";
    }
    view.storedBic = overrides.Bic(bankCode).substr(0, kBicDialogBuffer - 1);
    return view;
}

OverrideResult StoreBicOverride(const std::string& bankCode, const std::string& bic, CBankOverrides& overrides)
{
    OverrideResult result = CheckBicEntry(bankCode, bic, false);
    if (!result.accepted)
        return result;
    const BlzInfoIBAN* entry = LookupBank(bankCode);
    std::string directoryBic = entry != nullptr ? std::string(entry->bics[0]) : std::string();
    if (directoryBic.empty() && bic.empty())
        return Refused("Zu dieser Bankleitzahl ist keine BIC hinterlegt. Bitte erfassen Sie eine BIC!",
                      kControlBicOrAccount);
    if (overrides.SettingsPath().empty())
        return result;
    if (!bic.empty() && bic != directoryBic) {
        result.stored = true;
        result.written = overrides.StoreBic(bankCode, bic.size() == 8 ? bic + "XXX" : bic);
    } else {
        result.written = overrides.StoreBic(bankCode, std::nullopt);
    }
    return result;
}
