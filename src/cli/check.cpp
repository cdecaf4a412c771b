// orbelin-cli check: will a bank accept these pain files?
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "check/PainCheck.h"
#include "cli/CliCommand.h"
#include "cli/JsonOutput.h"
#include "cli/PainCheckReport.h"

namespace {

struct CheckArguments {
    std::vector<std::string> files;
    bool json = false;
};

nlohmann::json FindingJson(const CheckFinding& finding)
{
    return {{"file", finding.file},
            {"line", finding.line},
            {"path", finding.path},
            {"severity", finding.kind == CheckFinding::Kind::Error ? "Fehler" : "Warnung"},
            {"message", finding.message}};
}

int RunCheck(const CheckArguments& arguments)
{
    const std::string schemaDir = FindSchemaDir();
    if (schemaDir.empty()) {
        PrintMessage("Die pain-Schemas wurden nicht gefunden (share/orbelin/schemas oder $ORBELIN_SCHEMA_DIR).");
        return kExitFailed;
    }
    CPainChecker checker(schemaDir);
    nlohmann::json files = nlohmann::json::array();
    for (const std::string& file : arguments.files) {
        const std::size_t before = checker.Findings().size();
        const int documents = checker.CheckFile(file);
        int errors = 0;
        int warnings = 0;
        for (std::size_t i = before; i < checker.Findings().size(); ++i)
            ++(checker.Findings()[i].kind == CheckFinding::Kind::Error ? errors : warnings);
        files.push_back({{"file", file}, {"documents", documents}, {"errors", errors}, {"warnings", warnings}});
        if (!arguments.json) {
            for (std::size_t i = before; i < checker.Findings().size(); ++i)
                PrintMessage(FindingText(checker.Findings()[i]));
            std::cout << file << ": " << (errors == 0 ? "in Ordnung" : "fehlerhaft") << " (" << documents
                      << (documents == 1 ? " Nachricht" : " Nachrichten") << ", " << errors << " Fehler, " << warnings
                      << (warnings == 1 ? " Warnung)" : " Warnungen)") << "\n";
        }
    }
    if (arguments.json) {
        nlohmann::json problems = nlohmann::json::array();
        for (const CheckFinding& finding : checker.Findings())
            problems.push_back(FindingJson(finding));
        PrintJson(nlohmann::json{{"files", files}, {"problems", problems}, {"ok", !checker.HasErrors()}});
    }
    return checker.HasErrors() ? kExitFailed : kExitOk;
}

const bool registered = CliCommands::Add([](CLI::App& app, int& exitCode) {
    auto arguments = std::make_shared<CheckArguments>();
    CLI::App* command = app.add_subcommand(
        "check", "Prüft pain.001/pain.008-Dateien und Container: Schema, Hashwerte, Kontrollsummen, IBAN, BIC, "
                 "Gläubiger-ID, Zeichensatz, eindeutige IDs und ob die Formatversion noch angenommen wird.");
    command->add_option("files", arguments->files, "SEPA-XML-Dateien")->required();
    command->add_flag("--json", arguments->json, "Ergebnis als JSON auf stdout");
    command->footer("Exit-Code 0: keine Fehler (Warnungen möglich), 1: Fehler gefunden, 2: Aufruffehler.");
    command->callback([arguments, &exitCode] { exitCode = RunCheck(*arguments); });
});

}  // namespace

std::string CheckWrittenFiles(const std::vector<std::string>& paths)
{
    const std::string schemaDir = FindSchemaDir();
    if (schemaDir.empty())
        return "Die geschriebenen Dateien können nicht geprüft werden: die pain-Schemas wurden nicht gefunden.";
    CPainChecker checker(schemaDir);
    for (const std::string& path : paths)
        checker.CheckFile(path);
    std::string text;
    for (const CheckFinding& finding : checker.Findings())
        if (finding.kind == CheckFinding::Kind::Error)
            text += (text.empty() ? "Die Prüfung der geschriebenen Dateien hat Fehler gefunden:\n" : "\n") +
                    FindingText(finding);
    return text;
}
