#include "bank/BicOverride.h"

#include <optional>

#include "bank/BlzInfo.h"
#include "bank/IdentifierValidation.h"
#include "settings/PrivateProfile.h"

namespace {

constexpr const char* kBicKey = "BIC";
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

BicOverrideView DetermineBicOverride(const std::string& bankCode, const std::string& settingsPath)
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
    if (!settingsPath.empty())
        view.storedBic = GetPrivateProfileString(bankCode, kBicKey, "", settingsPath, kBicDialogBuffer);
    return view;
}

OverrideResult StoreBicOverride(const std::string& bankCode, const std::string& bic,
                                const std::string& settingsPath)
{
    OverrideResult result = CheckBicEntry(bankCode, bic, false);
    if (!result.accepted)
        return result;
    const BlzInfoIBAN* entry = LookupBank(bankCode);
    std::string directoryBic = entry != nullptr ? std::string(entry->bics[0]) : std::string();
    if (directoryBic.empty() && bic.empty())
        return Refused("Zu dieser Bankleitzahl ist keine BIC hinterlegt. Bitte erfassen Sie eine BIC!",
                      kControlBicOrAccount);
    if (settingsPath.empty())
        return result;
    if (!bic.empty() && bic != directoryBic) {
        std::string stored = bic.size() == 8 ? bic + "XXX" : bic;
        result.stored = true;
        result.written = WritePrivateProfileString(bankCode, kBicKey, stored, settingsPath);
    } else {
        result.written = WritePrivateProfileString(bankCode, kBicKey, std::nullopt, settingsPath);
    }
    return result;
}
