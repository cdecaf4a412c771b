#include "cli/BankCliSupport.h"

#include "cli/CliCommand.h"
#include "settings/SettingsLocation.h"

std::optional<std::string> CliBankInteraction::AskBic(const std::string&, const std::string&)
{
    return std::string();
}

std::optional<std::string> CliBankInteraction::AskCreditorId(const std::string&, const std::string&)
{
    return std::nullopt;
}

bool CliBankInteraction::EditMandateData(MandateDataRequest&)
{
    return false;
}

Answer CliBankInteraction::Ask(const std::string& text, Buttons buttons)
{
    PrintMessage(text + (answerYes_ ? " Ja (--yes)" : " Nein (mit --yes bestätigen)"));
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    return answerYes_ ? (buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok)
                      : (buttons == Buttons::YesNo ? Answer::No : Answer::Cancel);
}

void CliBankInteraction::Show(const std::string& text)
{
    PrintMessage(text);
}

std::string BankSettingsPath(const std::string& option)
{
    if (!option.empty())
        return option;
    return SettleSettingsAtStartUp().settingsFilePath;
}
