// orbelin-cli iban-override set|get|remove BLZ ACCOUNT [IBAN]: the IBAN stored for an account.
#include <algorithm>
#include <cctype>
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "bank/IbanOverride.h"
#include "cli/BankCliSupport.h"
#include "cli/CliCommand.h"
#include "cli/JsonOutput.h"
#include "platform/TextEncoding.h"
#include "settings/BankOverrides.h"

namespace {

// Each action gets its own instance, filled by the command-line parser before the action's
// callback reads it in Run.
struct IbanOverrideOptions {
    std::string bankCode;
    std::string account;
    std::string iban;
    std::string settings;
    bool bicFromIban = false;
    bool yes = false;
    bool json = false;
};

// IBANs are copied with blanks between the groups; the dialog's field holds them without
// blanks and in upper case.
std::string IbanArgument(const std::string& text)
{
    std::string iban;
    // Only plain blanks are dropped; tabs and other characters stay in place. Going through
    // unsigned char keeps toupper away from negative values, so "de89 3704 0044" becomes
    // "DE8937040044".
    for (unsigned char c : text)
        if (c != ' ')
            iban.push_back(static_cast<char>(std::toupper(c)));
    return iban;
}

// The JSON echoes bank code and account exactly as given on the command line; only the stored and
// determined IBANs come from Windows-1252 and are converted.
void PrintView(const IbanOverrideOptions& options, const IbanOverrideView& view)
{
    if (options.json)
        PrintJson(nlohmann::json{{"bankCode", options.bankCode},
                                    {"account", options.account},
                                    {"iban", Cp1252ToUtf8(view.storedIban)},
                                    {"bicFromIban", view.bicFromIban},
                                    {"determinedIban", Cp1252ToUtf8(view.determinedIban)}});
    else
        std::cout << "IBAN: " << Cp1252ToUtf8(view.storedIban) << "\n"
                  << "BIC aus erfasster IBAN ermitteln: " << (view.bicFromIban ? "ja" : "nein") << "\n"
                  << "IBAN ermittelt: " << Cp1252ToUtf8(view.determinedIban) << std::endl;
}

int Run(const std::string& actionName, const IbanOverrideOptions& options)
{
    CBankOverrides overrides = CBankOverrides::Read(BankSettingsPath(options.settings));
    std::string bankCode = Utf8ToCp1252(options.bankCode), account = Utf8ToCp1252(options.account);
    CliBankInteraction interaction(options.yes);
    OverrideResult result;
    // "get" changes nothing: it only checks the entry with an empty IBAN, so the interaction can
    // still refuse it before the view is printed.
    if (actionName == "get") {
        result = CheckIbanEntry(bankCode, account, "", true, interaction);
    } else {
        // "remove" passes an empty IBAN to the same store call, just like pressing OK with an
        // empty field; only "set" reads the IBAN argument.
        std::string iban = actionName == "set" ? IbanArgument(Utf8ToCp1252(options.iban)) : std::string();
        result = StoreIbanOverride(bankCode, account, iban, options.bicFromIban, overrides, interaction);
    }
    // A refusal with an empty message exits with only the failure code and prints nothing.
    if (!result.accepted) {
        if (!result.message.empty())
            PrintMessage(result.message);
        return kExitFailed;
    }
    // The input was accepted but the settings file could not be saved, which counts as a failure
    // too.
    if (!result.written) {
        PrintMessage(kSettingsWriteFailed);
        return kExitFailed;
    }
    if (actionName != "get" && !options.json)
        PrintMessage(result.stored ? "IBAN hinterlegt." : "Keine abweichende IBAN hinterlegt.");
    // In JSON mode, "set" and "remove" print the resulting view instead of the confirmation text.
    if (actionName == "get" || options.json)
        PrintView(options, DetermineIbanOverride(bankCode, account, overrides));
    return kExitOk;
}

void AddAction(CLI::App& parent, const char* name, const char* description, bool takesIban, int& exitCode)
{
    auto options = std::make_shared<IbanOverrideOptions>();
    CLI::App* action = parent.add_subcommand(name, description);
    action->add_option("BLZ", options->bankCode, "Bankleitzahl")->required();
    action->add_option("KONTO", options->account, "Kontonummer")->required();
    if (takesIban) {
        action->add_option("IBAN", options->iban, "IBAN")->required();
        action->add_flag("--bic-from-iban", options->bicFromIban, "BIC aus erfasster IBAN ermitteln");
    }
    action->add_flag("--yes", options->yes, "Rückfragen \"Dennoch verwenden?\" mit Ja beantworten");
    action->add_flag("--json", options->json, "Ausgabe als JSON");
    action->add_option("--settings", options->settings, "Einstellungsdatei");
    std::string actionName = name;
    // The name is copied into a std::string for the callback. exitCode is captured by reference,
    // so it must outlive command parsing.
    action->callback([options, actionName, &exitCode] { exitCode = Run(actionName, *options); });
}

const bool registered = CliCommands::Add([](CLI::App& app, int& exitCode) {
    CLI::App* command =
        app.add_subcommand("iban-override", "IBAN zu Bankleitzahl und Kontonummer hinterlegen, anzeigen oder entfernen");
    // Exactly one of set, get or remove must follow "iban-override", so Run always gets a known
    // action name.
    command->require_subcommand(1);
    AddAction(*command, "set", "IBAN hinterlegen (wie OK in der IBAN Erfassung)", true, exitCode);
    AddAction(*command, "get", "hinterlegte und ermittelte IBAN anzeigen", false, exitCode);
    AddAction(*command, "remove", "hinterlegte IBAN entfernen (OK mit leerer IBAN)", false, exitCode);
});

}  // namespace
