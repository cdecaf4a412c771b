// orbelin-cli check: will a bank accept these pain files?
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "bank/ImportedBankData.h"
#include "check/PainCheck.h"
#include "cli/ClockOption.h"
#include "cli/CliCommand.h"
#include "cli/JsonOutput.h"
#include "cli/PainCheckReport.h"
#include "platform/CFile.h"

namespace {

struct CheckArguments {
    std::vector<std::string> files;
    bool json = false;
    std::string now;
    std::string bankData;
};

// A list longer than this is cut off with the number of findings left out: nobody reads the
// thousandth repetition of the same fault.
constexpr std::size_t kListedFindings = 50;

std::string MoreFindingsText(std::size_t count)
{
    return "… und " + std::to_string(count) + (count == 1 ? " weitere Meldung." : " weitere Meldungen.");
}

nlohmann::json FindingJson(const CheckFinding& finding)
{
    return {{"file", finding.file},
            {"line", finding.line},
            {"path", finding.path},
            {"severity", finding.kind == CheckFinding::Kind::Error ? "error" : "warning"},
            {"message", finding.message}};
}

int RunCheck(const CheckArguments& arguments)
{
    const std::string schemaDir = FindSchemaDir();
    if (schemaDir.empty()) {
        PrintMessage("Die pain-Schemas wurden nicht gefunden (share/orbelin/schemas oder $ORBELIN_SCHEMA_DIR).");
        return kExitFailed;
    }
    std::optional<DateTime> now = DateTime::Now();
    if (!arguments.now.empty()) {
        now = ParseNow(arguments.now);
        if (!now) {
            PrintMessage("--now erwartet einen Zeitpunkt der Form JJJJ-MM-TTTHH:MM:SS: " + arguments.now);
            return kExitUsage;
        }
    }
    CPainChecker checker(schemaDir, *now);
    if (!arguments.bankData.empty()) {
        std::string content, message;
        BankDataSet data;
        if (!ReadInputFile(arguments.bankData, kMaxBankDataFileBytes, content, message)) {
            PrintMessage(message);
            return kExitFailed;
        }
        if (!ReadBankDataFile(content, data, message)) {
            PrintMessage(arguments.bankData + ", " + message);
            return kExitFailed;
        }
        checker.UseBankFacts(CBankFacts(std::move(data.entries), arguments.bankData));
    }
    nlohmann::json files = nlohmann::json::array();
    std::size_t listed = 0;
    for (const std::string& file : arguments.files) {
        const std::size_t before = checker.Findings().size();
        const int documents = checker.CheckFile(file);
        int errors = 0;
        int warnings = 0;
        for (std::size_t i = before; i < checker.Findings().size(); ++i)
            ++(checker.Findings()[i].kind == CheckFinding::Kind::Error ? errors : warnings);
        files.push_back({{"file", file}, {"documents", documents}, {"errors", errors}, {"warnings", warnings}});
        if (!arguments.json) {
            for (std::size_t i = before; i < checker.Findings().size() && listed < kListedFindings; ++i, ++listed)
                PrintMessage(FindingText(checker.Findings()[i]));
            std::cout << file << ": " << (errors == 0 ? "in Ordnung" : "fehlerhaft") << " (" << documents
                      << (documents == 1 ? " Nachricht" : " Nachrichten") << ", " << errors << " Fehler, " << warnings
                      << (warnings == 1 ? " Warnung)" : " Warnungen)") << "\n";
        }
    }
    const std::size_t total = checker.Findings().size();
    const std::size_t left = total > kListedFindings ? total - kListedFindings : 0;
    if (arguments.json) {
        nlohmann::json problems = nlohmann::json::array();
        for (std::size_t i = 0; i < total && i < kListedFindings; ++i)
            problems.push_back(FindingJson(checker.Findings()[i]));
        nlohmann::json result{{"files", files}, {"problems", problems}, {"ok", !checker.HasErrors()}};
        if (left > 0) {
            result["problemsNotListed"] = left;
            result["note"] = MoreFindingsText(left);
        }
        PrintJson(result);
    } else if (left > 0) {
        PrintMessage(MoreFindingsText(left));
    }
    return checker.HasErrors() ? kExitFailed : kExitOk;
}

const bool registered = CliCommands::Add([](CLI::App& app, int& exitCode) {
    auto arguments = std::make_shared<CheckArguments>();
    CLI::App* command = app.add_subcommand(
        "check", "Prüft pain.001/pain.008-Dateien und Container: Schema, Hashwerte, Kontrollsummen, IBAN, BIC, "
                 "Bankleitzahl, Kontonummer und BIC deutscher IBANs, Gläubiger-ID, Zeichensatz, die Regeln der deutschen Banken, eindeutige IDs und ob die Formatversion "
                 "noch angenommen wird.");
    command->add_option("files", arguments->files, "SEPA-XML-Dateien")->required();
    command->add_flag("--json", arguments->json, "Ergebnis als JSON auf stdout");
    command->add_option("--now", arguments->now,
                        "Zeitpunkt festlegen, an dem das Ende der Formatversionen gemessen wird: JJJJ-MM-TTTHH:MM:SS");
    command->add_option("--bank-data", arguments->bankData,
                        "die IBANs und BICs gegen diese Bankleitzahlendatei der Bundesbank prüfen statt gegen die "
                        "Bankdaten in Gebrauch (wird nicht importiert)");
    command->footer("Exit-Code 0: keine Fehler (Warnungen möglich), 1: Fehler gefunden, 2: Aufruffehler.");
    command->callback([arguments, &exitCode] { exitCode = RunCheck(*arguments); });
});

}  // namespace

std::string CheckWrittenFiles(const std::vector<std::string>& paths, const DateTime& now)
{
    const std::string schemaDir = FindSchemaDir();
    if (schemaDir.empty())
        return "Die geschriebenen Dateien können nicht geprüft werden: die pain-Schemas wurden nicht gefunden.";
    CPainChecker checker(schemaDir, now);
    for (const std::string& path : paths)
        checker.CheckFile(path);
    std::string text;
    for (const CheckFinding& finding : checker.Findings())
        if (finding.kind == CheckFinding::Kind::Error)
            text += (text.empty() ? "Die Prüfung der geschriebenen Dateien hat Fehler gefunden:\n" : "\n") +
                    FindingText(finding);
    return text;
}
