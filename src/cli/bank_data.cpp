// orbelin-cli bank-data import|status|remove: newer Bundesbank bank data without a new build.
#include <cstdio>
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "bank/BlzInfo.h"
#include "bank/ImportedBankData.h"
#include "cli/BankCliSupport.h"
#include "cli/CliCommand.h"
#include "cli/JsonOutput.h"

namespace {

struct BankDataArguments {
    std::string file;
    std::string validUntil;
    std::string settings;
    bool json = false;
    bool force = false;
};

// Exactly JJJJ-MM-TT; an invalid date otherwise.
DateTime ParseDate(const std::string& text)
{
    int year = 0, month = 0, day = 0;
    char rest = 0;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' ||
        std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &rest) != 3)
        return DateTime();
    return DateTime(year, month, day);
}

int Import(const BankDataArguments& arguments)
{
    DateTime validUntil = ParseDate(arguments.validUntil);
    if (arguments.validUntil.empty()) {
        validUntil = DefaultBankDataValidUntil(DateTime::Now());
    } else if (!validUntil.IsValid()) {
        PrintMessage("--valid-until erwartet ein Datum der Form JJJJ-MM-TT: " + arguments.validUntil);
        return kExitUsage;
    }
    const std::string settings = BankSettingsPath(arguments.settings);
    std::string message;
    std::size_t entries = 0;
    BankDataChanges changes;
    if (!ImportBankData(arguments.file, validUntil, settings, message, entries, arguments.force, &changes)) {
        PrintMessage(message);
        return kExitFailed;
    }
    PrintMessage(std::to_string(entries) + " Bankleitzahlen gespeichert in " + ImportedBankDataPath(settings) +
                 ", gültig bis " + validUntil.Format("%d.%m.%Y") + ".");
    PrintMessage("Änderungen gegenüber den bisherigen Bankdaten: " + changes.Summary() + ".");
    for (const std::string& line : changes.Lines())
        PrintMessage(line);
    if (const std::string warning = changes.StandardRuleWarning(); !warning.empty())
        PrintMessage("Warnung: " + warning);
    if (!(validUntil > CompiledBankDataValidUntil()))
        PrintMessage("Hinweis: Die eingebauten Bankdaten gelten bis " + CompiledBankDataValidUntil().Format("%d.%m.%Y") +
                     "; verwendet werden nur importierte Bankdaten, die länger gelten. In Gebrauch sind " +
                     BankDataInUseBeside(settings).Text() + ".");
    return kExitOk;
}

int Status(const BankDataArguments& arguments)
{
    const std::string settings = BankSettingsPath(arguments.settings);
    StoredBankData stored;
    const BankDataInUse inUseData = LoadBankDataInUse(settings, nullptr, &stored);
    const bool importedInUse = inUseData.imported;
    const DateTime inUse = inUseData.validUntil;
    if (arguments.json) {
        nlohmann::json report{{"inUse", importedInUse ? "importiert" : "eingebaut"},
                              {"validUntil", inUse.Format("%Y-%m-%d")},
                              {"compiledValidUntil", CompiledBankDataValidUntil().Format("%Y-%m-%d")},
                              {"imported", stored.exists}};
        if (stored.exists) {
            report["importedPath"] = stored.path;
            report["importedUsable"] = stored.usable;
            if (stored.usable) {
                report["importedValidUntil"] = stored.validUntil.Format("%Y-%m-%d");
                report["importedEntries"] = stored.entries;
            } else {
                report["problem"] = stored.problem;
            }
        }
        PrintJson(report);
    } else {
        std::cout << "In Gebrauch:  " << (importedInUse ? "importierte Bankdaten (" + stored.path + ")" : std::string("eingebaute Bankdaten"))
                  << "\nGültig bis:   " << inUse.Format("%d.%m.%Y")
                  << "\nEingebaut:    gültig bis " << CompiledBankDataValidUntil().Format("%d.%m.%Y") << "\n";
        if (stored.usable)
            std::cout << "Importiert:   " << stored.entries << " Bankleitzahlen, gültig bis "
                      << stored.validUntil.Format("%d.%m.%Y") << (importedInUse ? "" : " (nicht neuer, daher nicht in Gebrauch)")
                      << "\n";
        else if (stored.exists)
            std::cout << "Importiert:   unbrauchbar: " << stored.problem << "\n";
    }
    return kExitOk;
}

int Remove(const BankDataArguments& arguments)
{
    const std::string settings = BankSettingsPath(arguments.settings);
    std::string message;
    if (!RemoveImportedBankData(settings, message)) {
        PrintMessage(message);
        return kExitFailed;
    }
    PrintMessage("Importierte Bankdaten entfernt; in Gebrauch sind die eingebauten (gültig bis " +
                 CompiledBankDataValidUntil().Format("%d.%m.%Y") + ").");
    return kExitOk;
}

const bool registered = CliCommands::Add([](CLI::App& app, int& exitCode) {
    auto arguments = std::make_shared<BankDataArguments>();
    CLI::App* command = app.add_subcommand(
        "bank-data", "Neuere Bankdaten (Bankleitzahlendatei der Bundesbank) einspielen, anzeigen oder entfernen.");
    command->require_subcommand(1);
    command->add_option("--settings", arguments->settings, "Einstellungsdatei (Vorgabe: die des Programms)");

    CLI::App* import = command->add_subcommand(
        "import", "Prüft die Bankleitzahlendatei der Bundesbank (Download als Text mit festem Satzformat, 174 "
                  "oder 168 Zeichen je Satz, oder als CSV), zeigt, was sie gegenüber den Bankdaten in Gebrauch "
                  "ändert, und speichert sie neben den Einstellungen. Bei einem Fehler bleibt alles, wie es war.");
    import->add_option("FILE", arguments->file, "Bankleitzahlendatei der Bundesbank (blz_*.txt oder *.csv)")
        ->required();
    import->add_option("--valid-until", arguments->validUntil,
                       "letzter Gültigkeitstag der Datei: JJJJ-MM-TT (Vorgabe: der Tag vor dem nächsten "
                       "Änderungstermin der Bundesbank, dem ersten Montag im März, Juni, September oder Dezember)");
    import->add_flag("--force", arguments->force,
                     "auch Bankdaten speichern, die kürzer gelten oder weit weniger Bankleitzahlen enthalten "
                     "als die in Gebrauch");
    import->callback([arguments, &exitCode] { exitCode = Import(*arguments); });

    CLI::App* status = command->add_subcommand("status", "Zeigt, welche Bankdaten in Gebrauch sind und bis wann sie gelten.");
    status->add_flag("--json", arguments->json, "Ausgabe als JSON");
    status->callback([arguments, &exitCode] { exitCode = Status(*arguments); });

    CLI::App* remove = command->add_subcommand("remove", "Entfernt die importierten Bankdaten; danach gelten die eingebauten.");
    remove->callback([arguments, &exitCode] { exitCode = Remove(*arguments); });
});

}  // namespace
