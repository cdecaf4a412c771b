// orbelin-cli iban BLZ ACCOUNT | --stdin: derive IBAN and BIC of German accounts.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bank/GetIban.h"
#include "bank/IbanResult.h"
#include "bank/IdentifierValidation.h"
#include "bank/MakeGermanIban.h"
#include "cli/BankCliSupport.h"
#include "cli/CliCommand.h"
#include "cli/JsonOutput.h"
#include "cli/StdinLines.h"
#include "platform/TextEncoding.h"
#include "settings/BankOverrides.h"

namespace {

struct IbanOptions {
    std::string bankCode;
    std::string account;
    std::string settings;
    bool readStdin = false;
    bool json = false;
};

struct Derivation {
    IbanDerivation derived;            // result, IBAN, BIC and status of the derivation itself
    std::string ibanToUse, bicToUse;   // what a conversion run writes (stored values first)
};

bool IsDigits(std::string_view text, std::size_t minLength, std::size_t maxLength)
{
    return text.size() >= minLength && text.size() <= maxLength &&
           text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whether the IBAN to use is one a bank would take for this input. The standard IBAN formed from
// an account of eleven digits or with letters in it (or from a malformed bank code) is not: it
// has the wrong length or belongs to another account.
bool IsUsableIban(const std::string& bankCode, const std::string& account, const Derivation& d)
{
    if (!d.derived.iban.empty())
        return true;
    std::string message;
    if (!ValidateIban(d.ibanToUse, message))
        return false;
    std::string standard;
    MakeGermanIban(standard, bankCode, account);
    if (d.ibanToUse != standard)
        return true;   // stored by the user for this account
    return IsDigits(bankCode, 8, 8) && bankCode[0] != '0' && bankCode[0] != '9' && IsDigits(account, 1, 10);
}

Derivation Derive(const std::string& bankCode, const std::string& account, const CBankOverrides& overrides)
{
    Derivation d;
    d.ibanToUse = GetIbanAndBic(bankCode, account, d.bicToUse, overrides, &d.derived);
    if (!IsUsableIban(bankCode, account, d))
        d.ibanToUse.clear();
    // The core leaves the status empty when it rejects the input; a list user needs the reason.
    std::string& status = d.derived.status;
    if (status.empty() && d.derived.result == IbanResult::kBankCodeInvalid)
        status = "Bankleitzahl ungültig oder unbekannt";
    else if (status.empty() && d.derived.result == IbanResult::kAccountMalformed)
        status = "Kontonummer fehlerhaft";
    return d;
}

nlohmann::json ToJson(const std::string& bankCode, const std::string& account, const Derivation& d)
{
    return {{"bankCode", Cp1252ToUtf8(bankCode)},     {"account", Cp1252ToUtf8(account)},
            {"iban", d.derived.iban},                 {"bic", d.derived.bic},
            {"result", d.derived.result},             {"status", d.derived.status},
            {"ibanToUse", Cp1252ToUtf8(d.ibanToUse)}, {"bicToUse", Cp1252ToUtf8(d.bicToUse)}};
}

bool InputRejected(int result)
{
    return result == IbanResult::kBankCodeInvalid || result == IbanResult::kAccountMalformed;
}

int RunSingle(const IbanOptions& options, const CBankOverrides& overrides)
{
    std::string bankCode = Utf8ToCp1252(options.bankCode), account = Utf8ToCp1252(options.account);
    Derivation d = Derive(bankCode, account, overrides);
    if (options.json) {
        PrintJson(ToJson(bankCode, account, d));
    } else {
        std::cout << "IBAN (ermittelt): " << d.derived.iban << "\n"
                  << "BIC (ermittelt): " << d.derived.bic << "\n"
                  << "Ergebnis: " << d.derived.result << "\n"
                  << "Status: " << d.derived.status << "\n"
                  << "IBAN (verwendet): " << Cp1252ToUtf8(d.ibanToUse) << "\n"
                  << "BIC (verwendet): " << Cp1252ToUtf8(d.bicToUse) << std::endl;
    }
    return InputRejected(d.derived.result) ? kExitFailed : kExitOk;
}

bool IsAscii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Command-line and terminal texts are UTF-8, the core's Windows-1252; pure ASCII (the usual
// bank code and account) is the same in both and is not converted.
std::string ToCp1252(std::string_view text)
{
    return IsAscii(text) ? std::string(text) : Utf8ToCp1252(std::string(text));
}

void AppendUtf8(std::string& out, const std::string& cp1252)
{
    if (IsAscii(cp1252))
        out += cp1252;
    else
        out += Cp1252ToUtf8(cp1252);
}

bool IsFieldSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The white-space separated fields of a line; false unless there are exactly two.
bool SplitTwoFields(std::string_view line, std::string_view& first, std::string_view& second)
{
    std::string_view fields[3];
    std::size_t count = 0;
    std::size_t i = 0;
    while (count < 3) {
        while (i < line.size() && IsFieldSpace(line[i]))
            ++i;
        if (i == line.size())
            break;
        std::size_t start = i;
        while (i < line.size() && !IsFieldSpace(line[i]))
            ++i;
        fields[count++] = line.substr(start, i - start);
    }
    first = fields[0];
    second = fields[1];
    return count == 2;
}

// Standard output gathered into large blocks: one write per block, not per line.
class BlockOutput {
public:
    BlockOutput() { text_.reserve(kBlock + 4096); }
    std::string& Text() { return text_; }
    void LineDone()
    {
        if (text_.size() >= kBlock)
            Flush();
    }
    bool Flush()
    {
        if (!text_.empty() && std::fwrite(text_.data(), 1, text_.size(), stdout) != text_.size())
            failed_ = true;
        text_.clear();
        return !failed_;
    }
    bool Finish() { return Flush() && std::fflush(stdout) == 0; }

private:
    static constexpr std::size_t kBlock = 1 << 20;
    std::string text_;
    bool failed_ = false;
};

// One line per input line, in order: IBAN and BIC to use, result and status of the derivation;
// a line without bank code and account carries the message in the status column. The IBAN
// column stays empty when no usable IBAN can be formed.
int RunStdin(const IbanOptions& options, const CBankOverrides& overrides)
{
    // Nothing read here may wait for output to go out first.
    std::cin.tie(nullptr);
    const char* const kBadLine = "Zeile ungültig: erwartet werden Bankleitzahl und Kontonummer";
    const std::string kLongLine = "Zeile ungültig: länger als " + std::to_string(StdinLines::kMaxLineLength) +
                                  " Zeichen";
    nlohmann::json all = nlohmann::json::array();
    BlockOutput output;
    StdinLines lines;
    std::string_view line;
    bool tooLong = false;
    while (lines.Next(line, tooLong)) {
        if (tooLong) {
            if (options.json)
                all.push_back({{"line", ""}, {"error", kLongLine}});
            else
                output.Text().append("\t\t\t").append(kLongLine).append("\n");
            output.LineDone();
            continue;
        }
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::string_view bankField, accountField;
        if (!SplitTwoFields(line, bankField, accountField)) {
            if (options.json)
                all.push_back({{"line", std::string(line)}, {"error", kBadLine}});
            else
                output.Text().append("\t\t\t").append(kBadLine).append("\n");
            continue;
        }
        const std::string bankCode = ToCp1252(bankField), account = ToCp1252(accountField);
        Derivation d = Derive(bankCode, account, overrides);
        if (options.json) {
            all.push_back(ToJson(bankCode, account, d));
            continue;
        }
        std::string& out = output.Text();
        AppendUtf8(out, d.ibanToUse);
        out += '\t';
        AppendUtf8(out, d.bicToUse);
        out += '\t';
        char number[16];
        const int length = std::snprintf(number, sizeof number, "%d", d.derived.result);
        out.append(number, static_cast<std::size_t>(length));
        out += '\t';
        out += d.derived.status;
        out += '\n';
        output.LineDone();
    }
    if (options.json)
        output.Text() = JsonText(all);
    if (!output.Finish()) {
        PrintMessage("Die Ausgabe konnte nicht geschrieben werden.");
        return kExitFailed;
    }
    return kExitOk;
}

const bool registered = CliCommands::Add([](CLI::App& app, int& exitCode) {
    auto options = std::make_shared<IbanOptions>();
    CLI::App* command = app.add_subcommand("iban", "IBAN und BIC zu Bankleitzahl und Kontonummer ermitteln");
    command->add_option("BLZ", options->bankCode, "Bankleitzahl");
    command->add_option("KONTO", options->account, "Kontonummer");
    command->add_flag("--stdin", options->readStdin,
                      "Zeilen \"BLZ KONTO\" von der Standardeingabe lesen; je Zeile IBAN, BIC, Ergebnis, Status");
    command->add_flag("--json", options->json, "Ausgabe als JSON");
    command->add_option("--settings", options->settings, "Einstellungsdatei mit hinterlegten BIC/IBAN");
    command->callback([options, &exitCode] {
        const CBankOverrides overrides = CBankOverrides::Read(BankSettingsPath(options->settings));
        if (options->readStdin) {
            if (!options->bankCode.empty()) {
                PrintMessage("Mit --stdin werden Bankleitzahl und Kontonummer nicht als Argumente angegeben.");
                exitCode = kExitUsage;
                return;
            }
            exitCode = RunStdin(*options, overrides);
            return;
        }
        if (options->bankCode.empty() || options->account.empty()) {
            PrintMessage("Bitte Bankleitzahl und Kontonummer angeben (oder --stdin).");
            exitCode = kExitUsage;
            return;
        }
        exitCode = RunSingle(*options, overrides);
    });
});

}  // namespace
