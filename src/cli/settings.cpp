// orbelin-cli settings: where the settings live and what the application profile holds.
#include <iostream>

#include <nlohmann/json.hpp>

#include "cli/CliCommand.h"
#include "cli/JsonOutput.h"
#include "settings/AppProfile.h"
#include "settings/SettingsLocation.h"

namespace {

void Run(bool json, int& exitCode)
{
    SettingsLocation location = SettleSettingsAtStartUp();
    const CAppProfile& profile = ApplicationProfile();
    if (json) {
        nlohmann::json document = {
            {"settingsFolder", location.settingsFolder},
            {"settingsFile", location.settingsFilePath},
            {"formatIni", location.formatIniPath},
            {"userFallback", location.userFallback},
            {"settingsPlace", SettingsPlaceWord(location.place)},
            {"profile", profile.Path()},
            {"options",
             {{"XMLPATH", profile.GetOutputFolder()},
              {"MANDATEFILE", profile.GetMandateFile()},
              {"FORMAT", profile.GetDeliveryForm()},
              {"USEVWZ", profile.GetUseFirstRemittanceLine() ? 1 : 0},
              {"UPDATE", profile.GetOnlineUpdate() ? 1 : 0},
              {"NOCRLF", profile.GetHashWithoutCr() ? 1 : 0}}},
        };
        PrintJson(document);
    } else {
        std::cout << "Ablage:\t" << SettingsPlaceText(location.place) << "\n"
                  << "Einstellungsordner:\t" << (location.settingsFolder.empty() ? "-" : location.settingsFolder) << "\n"
                  << "Einstellungsdatei:\t" << location.settingsFilePath << "\n"
                  << "FORMAT.INI:\t" << location.formatIniPath << "\n"
                  << "Programmprofil:\t" << profile.Path() << "\n"
                  << "XMLPATH:\t" << profile.GetOutputFolder() << "\n"
                  << "MANDATEFILE:\t" << profile.GetMandateFile() << "\n"
                  << "FORMAT:\t" << profile.GetDeliveryForm() << "\n"
                  << "USEVWZ:\t" << (profile.GetUseFirstRemittanceLine() ? 1 : 0) << "\n"
                  << "UPDATE:\t" << (profile.GetOnlineUpdate() ? 1 : 0) << "\n"
                  << "NOCRLF:\t" << (profile.GetHashWithoutCr() ? 1 : 0) << "\n";
        if (location.userFallback)
            PrintMessage(SettingsPlaces::FromSystem().installed
                             ? "Hinweis: Der gemeinsame Einstellungsordner ist nicht beschreibbar (Mitglieder der "
                               "Gruppe orbelin dürfen dort schreiben); die Einstellungsdatei liegt im Benutzerordner."
                             : "Hinweis: Weder der gemeinsame Einstellungsordner noch der Programmordner ist "
                               "beschreibbar; die Einstellungsdatei liegt im Benutzerordner.");
    }
    exitCode = kExitOk;
}

const bool registered = CliCommands::Add([](CLI::App& app, int& exitCode) {
    auto* command = app.add_subcommand(
        "settings", "Zeigt, wo die Einstellungen liegen, und die Werte des Programmprofils.");
    auto json = std::make_shared<bool>(false);
    command->add_flag("--json", *json, "Ausgabe als JSON");
    command->callback([json, &exitCode] { Run(*json, exitCode); });
});

}  // namespace
