#include "settings/SettingsToStore.h"

#include "settings/AppProfile.h"
#include "settings/PrivateProfile.h"

void StoreSettings(const SettingsToStore& values, const std::string& settingsFilePath)
{
    CAppProfile& profile = ApplicationProfile();
    if (values.outputFolder)
        profile.SetOutputFolder(*values.outputFolder);
    if (values.deliveryForm)
        profile.SetDeliveryForm(*values.deliveryForm);
    if (values.useFirstRemittanceLine)
        profile.SetUseFirstRemittanceLine(*values.useFirstRemittanceLine);
    if (values.mandateFile)
        profile.SetMandateFile(*values.mandateFile);
    if (values.ibanOnly)
        profile.SetIbanOnly(*values.ibanOnly);
    if (settingsFilePath.empty())
        return;
    for (const auto& [partyKey, creditorId] : values.creditorIds)
        WritePrivateProfileString("CREDIT", partyKey, creditorId, settingsFilePath);
}
