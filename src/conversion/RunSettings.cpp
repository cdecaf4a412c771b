/*
 * Reads the values a conversion run starts from. The creditor identifier of an ordering party
 * comes from the CREDIT section of the settings file given by path, keyed by the party name with
 * its blanks removed. The output folder, delivery form and run options come from the application
 * profile.
 */
#include "conversion/RunSettings.h"

#include "settings/AppProfile.h"
#include "settings/Options.h"
#include "settings/PrivateProfile.h"

std::string CreditorIdKey(const std::string& partyName)
{
    // Only plain blanks are dropped; for example "Muster GmbH" gives "MusterGmbH". Tabs and other
    // characters stay in the key.
    std::string key;
    for (char c : partyName)
        if (c != ' ')
            key += c;
    return key;
}

std::string ReadStoredCreditorId(const std::string& settingsFilePath, const std::string& partyKey)
{
    // With no settings file the result is empty, the same as for a party with no stored
    // identifier.
    if (settingsFilePath.empty())
        return "";
    return GetPrivateProfileString("CREDIT", partyKey, "", settingsFilePath, 35);
}

std::string StoredOutputFolder()
{
    return ApplicationProfile().GetOutputFolder();
}

DeliveryForm StoredDeliveryForm()
{
    // A stored delivery form passes through DeliveryFormAtDialogStart before the run sees it.
    return DeliveryFormAtDialogStart(ApplicationProfile().GetDeliveryForm());
}

bool StoredUseFirstRemittanceLine()
{
    return ApplicationProfile().GetUseFirstRemittanceLine();
}

bool StoredHashWithoutCr()
{
    return ApplicationProfile().GetHashWithoutCr();
}

bool StoredIbanOnly()
{
    return ApplicationProfile().GetIbanOnly();
}

AxzOptions StoredAxzOptions()
{
    // The profile is fetched once for all three foreign-payment flags.
    const CAppProfile& profile = ApplicationProfile();
    AxzOptions options;
    options.standardServiceLevelNurg = profile.GetAxzNurg();
    options.urgentAsPriority = profile.GetAxzUrgentPriority();
    options.writeChargesAccount = profile.GetAxzChargesAccount();
    return options;
}
