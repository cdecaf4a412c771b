// orbelin-cli check-account: runs a bank's check-digit method on account numbers.
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bank/BlzInfo.h"
#include "bank/CheckAccount.h"
#include "cli/CliCommand.h"
#include "cli/JsonOutput.h"
#include "cli/StdinLines.h"
#include "platform/TextEncoding.h"

namespace {

// "09" → 9, "A3" → 10003 (as the directory codes are numbered); nullopt when the text is no code.
std::optional<int> ParseMethodCode(const std::string& code)
{
    if (code.size() != 2 || code[1] < '0' || code[1] > '9')
        return std::nullopt;
    const char first = code[0];
    if (first >= '0' && first <= '9')
        return (first - '0') * 10 + (code[1] - '0');
    if (first >= 'A' && first <= 'Z')
        return (first - 'A' + 1) * 10000 + (code[1] - '0');
    if (first >= 'a' && first <= 'z')
        return (first - 'a' + 1) * 10000 + (code[1] - '0');
    return std::nullopt;
}

std::string UpperCode(std::string code)
{
    for (char& c : code)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return code;
}

struct CheckOutcome {
    bool ok = false;
    std::string error;        // German text when !ok
    int result = 0;
    std::string methodCode;
    std::string accountOut;   // UTF-8
};

// methodText empty: the method of the bank code's directory entry.
CheckOutcome RunCheck(const std::string& bankCode, const std::string& account, const std::string& methodText)
{
    CheckOutcome outcome;
    int methodNumber = 0;
    if (!methodText.empty()) {
        const auto parsed = ParseMethodCode(methodText);
        if (!parsed) {
            outcome.error = "Unbekannte Prüfziffernmethode: " + methodText;
            return outcome;
        }
        methodNumber = *parsed;
        outcome.methodCode = UpperCode(methodText);
    } else {
        const BlzInfoIBAN* entry = LookupBank(Utf8ToCp1252(bankCode));
        if (entry == nullptr) {
            outcome.error = "Die Bankleitzahl " + bankCode + " ist unbekannt.";
            return outcome;
        }
        methodNumber = CheckMethodNumber(*entry);
        outcome.methodCode = std::string(entry->methodCode);
    }
    const std::string account1252 = Utf8ToCp1252(account);
    const std::size_t first = account1252.find_first_not_of('0');
    std::string accountOut = first == std::string::npos ? std::string() : account1252.substr(first);
    outcome.result = CheckAccount(account1252, Utf8ToCp1252(bankCode), methodNumber, accountOut);
    outcome.accountOut = Cp1252ToUtf8(accountOut);
    outcome.ok = true;
    return outcome;
}

std::string ResultText(int result)
{
    return result == 1 ? "Kontonummer gültig" : "Kontonummer ungültig";
}

// One line "BLZ KONTO [METHODE]" in, one line BLZ, Konto, Ergebnis, Methode, Konto nach der
// Prüfung (or the error text) out, separated by tabs.
std::string CheckLine(const std::string& line, const std::string& defaultMethod)
{
    std::istringstream fields(line);
    std::vector<std::string> parts;
    for (std::string part; fields >> part;)
        parts.push_back(part);
    const std::string bankCode = parts.size() > 0 ? parts[0] : "";
    const std::string account = parts.size() > 1 ? parts[1] : "";
    if (parts.size() < 2 || parts.size() > 3)
        return bankCode + "\t" + account + "\tFehler\t\tErwartet: BLZ KONTO [METHODE]";
    const CheckOutcome outcome = RunCheck(bankCode, account, parts.size() == 3 ? parts[2] : defaultMethod);
    if (!outcome.ok)
        return bankCode + "\t" + account + "\tFehler\t\t" + outcome.error;
    return bankCode + "\t" + account + "\t" + std::to_string(outcome.result) + "\t" + outcome.methodCode +
           "\t" + outcome.accountOut;
}

struct Options {
    std::string bankCode;
    std::string account;
    std::string method;
    bool json = false;
    bool readStdin = false;
};

int RunStdin(const Options& options)
{
    if (options.json || !options.bankCode.empty()) {
        PrintMessage("--stdin liest BLZ und Kontonummer zeilenweise; BLZ, KONTO und --json entfallen dabei.");
        return kExitUsage;
    }
    StdinLines lines;
    std::string_view text;
    bool tooLong = false;
    while (lines.Next(text, tooLong)) {
        if (tooLong) {
            std::cout << "\t\tFehler\t\tZeile länger als " << StdinLines::kMaxLineLength << " Zeichen\n";
            continue;
        }
        std::string line(text);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::cout << CheckLine(line, options.method) << "\n";
    }
    std::cout.flush();
    return kExitOk;
}

int RunSingle(const Options& options)
{
    if (options.bankCode.empty() || options.account.empty()) {
        PrintMessage("Bitte BLZ und Kontonummer angeben.");
        return kExitUsage;
    }
    const CheckOutcome outcome = RunCheck(options.bankCode, options.account, options.method);
    if (!outcome.ok) {
        if (options.json)
            PrintJson(nlohmann::json{{"bankCode", options.bankCode}, {"account", options.account},
                                        {"error", outcome.error}});
        PrintMessage(outcome.error);
        return options.method.empty() ? kExitFailed : kExitUsage;
    }
    if (options.json) {
        PrintJson(nlohmann::json{{"bankCode", options.bankCode},
                                    {"account", options.account},
                                    {"method", outcome.methodCode},
                                    {"result", outcome.result},
                                    {"valid", outcome.result == 1},
                                    {"accountOut", outcome.accountOut}});
    } else {
        std::cout << "Ergebnis:           " << outcome.result << " (" << ResultText(outcome.result) << ")\n"
                  << "Prüfziffernmethode: " << outcome.methodCode << "\n"
                  << "Kontonummer:        " << outcome.accountOut << "\n";
    }
    return outcome.result == 1 ? kExitOk : kExitFailed;
}

const bool registered = CliCommands::Add([](CLI::App& app, int& exitCode) {
    auto* command = app.add_subcommand(
        "check-account", "Prüft eine Kontonummer nach der Prüfziffernmethode ihrer Bank.");
    auto options = std::make_shared<Options>();
    command->add_option("BLZ", options->bankCode, "Bankleitzahl (8 Ziffern)");
    command->add_option("KONTO", options->account, "Kontonummer (bis 10 Ziffern)");
    command->add_option("--method", options->method,
                        "Prüfziffernmethode (00–99, A0–E4) statt der aus dem Bankverzeichnis");
    command->add_flag("--json", options->json, "Ausgabe als JSON");
    command->add_flag("--stdin", options->readStdin,
                      "Zeilen \"BLZ KONTO [METHODE]\" von der Standardeingabe prüfen, eine Ergebniszeile je Zeile");
    command->callback([options, &exitCode] {
        exitCode = options->readStdin ? RunStdin(*options) : RunSingle(*options);
    });
});

}  // namespace
