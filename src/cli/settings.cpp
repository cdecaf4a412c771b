// orbelin-cli settings: where the settings live and what the application profile holds; sets
// the stored choices for the foreign-payment (AXZ) document.
#include <iostream>

#include <nlohmann/json.hpp>

#include "cli/CliCommand.h"
#include "cli/JsonOutput.h"
#include "settings/AppProfile.h"
#include "settings/SettingsLocation.h"

namespace {

// The open points of the foreign-payment document; -1: leave as stored.
struct AxzChoices {
    int nurg = -1;
    int urgentPriority = -1;
    int chargesAccount = -1;
};

void Run(bool json, const AxzChoices& choices, int& exitCode)
{
    SettingsLocation location = SettleSettingsAtStartUp();
    CAppProfile& profile = ApplicationProfile();
    if ((choices.nurg >= 0 && !profile.SetAxzNurg(choices.nurg != 0)) ||
        (choices.urgentPriority >= 0 && !profile.SetAxzUrgentPriority(choices.urgentPriority != 0)) ||
        (choices.chargesAccount >= 0 && !profile.SetAxzChargesAccount(choices.chargesAccount != 0))) {
        PrintMessage("Das Programmprofil " + profile.Path() + " kann nicht geschrieben werden.");
        exitCode = kExitFailed;
        return;
    }
    if (json) {
        nlohmann::json document = {
            {"settingsFolder", location.settingsFolder},
            {"settingsFile", location.settingsFilePath},
            {"formatIni", location.formatIniPath},
            {"userFallback", location.userFallback},
            {"profile", profile.Path()},
            {"options",
             {{"XMLPATH", profile.GetOutputFolder()},
              {"MANDATEFILE", profile.GetMandateFile()},
              {"FORMAT", profile.GetDeliveryForm()},
              {"USEVWZ", profile.GetUseFirstRemittanceLine() ? 1 : 0},
              {"UPDATE", profile.GetOnlineUpdate() ? 1 : 0},
              {"NOCRLF", profile.GetHashWithoutCr() ? 1 : 0},
              {"AXZNURG", profile.GetAxzNurg() ? 1 : 0},
              {"AXZPRIORITY", profile.GetAxzUrgentPriority() ? 1 : 0},
              {"AXZCHRGSACCT", profile.GetAxzChargesAccount() ? 1 : 0}}},
        };
        PrintJson(document);
    } else {
        std::cout << "Einstellungsordner:\t" << (location.settingsFolder.empty() ? "-" : location.settingsFolder) << "\n"
                  << "Einstellungsdatei:\t" << location.settingsFilePath << "\n"
                  << "FORMAT.INI:\t" << location.formatIniPath << "\n"
                  << "Programmprofil:\t" << profile.Path() << "\n"
                  << "XMLPATH:\t" << profile.GetOutputFolder() << "\n"
                  << "MANDATEFILE:\t" << profile.GetMandateFile() << "\n"
                  << "FORMAT:\t" << profile.GetDeliveryForm() << "\n"
                  << "USEVWZ:\t" << (profile.GetUseFirstRemittanceLine() ? 1 : 0) << "\n"
                  << "UPDATE:\t" << (profile.GetOnlineUpdate() ? 1 : 0) << "\n"
                  << "NOCRLF:\t" << (profile.GetHashWithoutCr() ? 1 : 0) << "\n"
                  << "AXZNURG:\t" << (profile.GetAxzNurg() ? 1 : 0) << "\n"
                  << "AXZPRIORITY:\t" << (profile.GetAxzUrgentPriority() ? 1 : 0) << "\n"
                  << "AXZCHRGSACCT:\t" << (profile.GetAxzChargesAccount() ? 1 : 0) << "\n";
        if (location.userFallback)
            PrintMessage("Hinweis: Weder der gemeinsame Einstellungsordner noch der Programmordner ist "
                         "beschreibbar; die Einstellungsdatei liegt im Benutzerordner.");
    }
    exitCode = kExitOk;
}

const bool registered = CliCommands::Add([](CLI::App& app, int& exitCode) {
    auto* command = app.add_subcommand(
        "settings", "Zeigt, wo die Einstellungen liegen, und die Werte des Programmprofils; stellt die offenen Punkte "
                    "der Auslandszahlungen (AXZ) ein.");
    auto json = std::make_shared<bool>(false);
    auto choices = std::make_shared<AxzChoices>();
    command->add_flag("--json", *json, "Ausgabe als JSON");
    command->add_option("--axz-nurg", choices->nurg,
                        "1: Auslandszahlungen der Zahlungsart 00 mit SvcLvl NURG, 0: ohne PmtTpInf (Vorgabe 0)")
        ->check(CLI::Range(0, 1));
    command->add_option("--axz-urgent-priority", choices->urgentPriority,
                        "1: eilige Auslandszahlungen mit InstrPrty HIGH, 0: mit SvcLvl URGP (Vorgabe 0)")
        ->check(CLI::Range(0, 1));
    command->add_option("--axz-charges-account", choices->chargesAccount,
                        "1: ein eigenes Entgeltkonto als ChrgsAcct schreiben, 0: weglassen (Vorgabe 1)")
        ->check(CLI::Range(0, 1));
    command->callback([json, choices, &exitCode] { Run(*json, *choices, exitCode); });
});

}  // namespace
