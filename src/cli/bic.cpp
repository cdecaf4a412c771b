// orbelin-cli bic set|get|remove BLZ [BIC]: the BIC stored for a bank code.
#include <algorithm>
#include <cctype>
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "bank/BicOverride.h"
#include "cli/BankCliSupport.h"
#include "cli/CliCommand.h"
#include "cli/JsonOutput.h"
#include "platform/TextEncoding.h"
#include "settings/BankOverrides.h"

namespace {

struct BicOptions {
    std::string bankCode;
    std::string bic;
    std::string settings;
    bool json = false;
};

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

int Report(const OverrideResult& result, const BicOptions& options, const CBankOverrides& overrides)
{
    if (!result.accepted) {
        PrintMessage(result.message);
        return kExitFailed;
    }
    if (!result.written) {
        PrintMessage(kSettingsWriteFailed);
        return kExitFailed;
    }
    std::string stored = DetermineBicOverride(Utf8ToCp1252(options.bankCode), overrides).storedBic;
    if (options.json)
        PrintJson(nlohmann::json{{"bankCode", options.bankCode}, {"stored", result.stored},
                                    {"bic", Cp1252ToUtf8(stored)}});
    else
        PrintMessage(result.stored ? "BIC " + Cp1252ToUtf8(stored) + " hinterlegt."
                                   : "Keine abweichende BIC hinterlegt.");
    return kExitOk;
}

int Get(const BicOptions& options, const CBankOverrides& overrides)
{
    std::string bankCode = Utf8ToCp1252(options.bankCode);
    OverrideResult check = CheckBicEntry(bankCode, "", true);
    if (!check.accepted) {
        PrintMessage(check.message);
        return kExitFailed;
    }
    BicOverrideView view = DetermineBicOverride(bankCode, overrides);
    if (options.json)
        PrintJson(nlohmann::json{{"bankCode", options.bankCode}, {"bic", Cp1252ToUtf8(view.storedBic)},
                                    {"directoryBic", view.directoryBic}});
    else
        std::cout << "Hinterlegte BIC: " << (view.storedBic.empty() ? "(keine)" : Cp1252ToUtf8(view.storedBic))
                  << "\nBIC aus dem Bankverzeichnis: " << (view.directoryBic.empty() ? "(keine)" : view.directoryBic)
                  << std::endl;
    return kExitOk;
}

void AddAction(CLI::App& bicCommand, const char* name, const char* description, bool takesBic, int& exitCode)
{
    auto options = std::make_shared<BicOptions>();
    CLI::App* action = bicCommand.add_subcommand(name, description);
    action->add_option("BLZ", options->bankCode, "Bankleitzahl")->required();
    if (takesBic)
        action->add_option("BIC", options->bic, "BIC (8 oder 11 Stellen)")->required();
    action->add_flag("--json", options->json, "Ausgabe als JSON");
    action->add_option("--settings", options->settings, "Einstellungsdatei");
    std::string actionName = name;
    action->callback([options, actionName, &exitCode] {
        CBankOverrides overrides = CBankOverrides::Read(BankSettingsPath(options->settings));
        if (actionName == "get") {
            exitCode = Get(*options, overrides);
            return;
        }
        // The dialog's field holds at most eleven characters and shows them in upper case.
        std::string bic = actionName == "set" ? Upper(Utf8ToCp1252(options->bic)) : std::string();
        if (bic.size() > 11) {
            PrintMessage("Bitte erfassen Sie eine gültige BIC für ein deutsches Institut!");
            exitCode = kExitFailed;
            return;
        }
        exitCode = Report(StoreBicOverride(Utf8ToCp1252(options->bankCode), bic, overrides), *options, overrides);
    });
}

const bool registered = CliCommands::Add([](CLI::App& app, int& exitCode) {
    CLI::App* bic = app.add_subcommand("bic", "BIC zu einer Bankleitzahl hinterlegen, anzeigen oder entfernen");
    bic->require_subcommand(1);
    AddAction(*bic, "set", "BIC hinterlegen (wie OK in der BIC Erfassung)", true, exitCode);
    AddAction(*bic, "get", "hinterlegte BIC und BIC aus dem Bankverzeichnis anzeigen", false, exitCode);
    AddAction(*bic, "remove", "hinterlegte BIC entfernen (OK mit leerer BIC)", false, exitCode);
});

}  // namespace
