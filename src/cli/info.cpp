// orbelin-cli info FILE... [--json]: what the information dialogs show about DTA files.
#include <cstdio>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "bank/BankName.h"
#include "cli/CliCommand.h"
#include "cli/JsonOutput.h"
#include "cli/PaymentDestinationsJson.h"
#include "dta/CDtausPhy.h"
#include "conversion/CFileList.h"
#include "dta/CDtazv.h"
#include "dta/DtazvSums.h"
#include "dta/DtaFileType.h"
#include "dta/DtaInfo.h"
#include "platform/TextEncoding.h"
#include "ui/CHvException.h"

namespace {

using Json = nlohmann::ordered_json;

// null in JSON when the directory does not know the bank code.
Json BankNameJson(const std::string& bankCode)
{
    std::string name = BankNameOf(bankCode);
    if (name.empty())
        return nullptr;
    return name;
}

std::string ShortDate(const DateTime& date)
{
    switch (date.GetStatus()) {
    case DateTime::Status::Null: return "";
    case DateTime::Status::Invalid: return "Invalid DateTime";
    case DateTime::Status::Valid: break;
    }
    return date.Format("%d.%m.%Y");
}

std::string IsoDate(const DateTime& date)
{
    return date.IsValid() ? date.Format("%Y-%m-%d") : "";
}

// Label/value lines aligned on the values; labels are UTF-8, so width counts characters.
class InfoLines {
public:
    explicit InfoLines(const std::vector<DtaInfoRow>& rows)
    {
        for (const DtaInfoRow& row : rows)
            lines_.emplace_back(row.label, row.value);
    }
    void Print(const std::string& indent) const
    {
        std::size_t width = 0;
        for (const auto& line : lines_)
            width = std::max(width, Characters(line.first));
        for (const auto& line : lines_)
            std::cout << indent << line.first << ":" << std::string(width + 1 - Characters(line.first), ' ')
                      << line.second << "\n";
    }

private:
    static std::size_t Characters(const std::string& text)
    {
        std::size_t count = 0;
        for (unsigned char c : text)
            count += (c & 0xC0) != 0x80;
        return count;
    }
    std::vector<std::pair<std::string, std::string>> lines_;
};

Json DtausJson(const CDtausPhy& reader)
{
    Json logicalFiles = Json::array();
    int number = 0;
    for (const auto& logicalFile : reader.logicalFiles) {
        const CDtausLog& log = *logicalFile;
        logicalFiles.push_back({
            {"number", ++number},
            {"kind", Cp1252ToUtf8(log.kind)},
            {"type", log.kind[0] == 'G' ? "Überweisungen" : "Lastschriften"},
            {"senderName", Cp1252ToUtf8(log.senderName)},
            {"bankCode", Cp1252ToUtf8(log.bankCode)},
            {"bankName", BankNameJson(log.bankCode)},
            {"account", Cp1252ToUtf8(log.account)},
            {"reference", Cp1252ToUtf8(log.reference)},
            {"creationDate", IsoDate(log.creationDate)},
            {"executionDate", IsoDate(log.executionDate)},
            {"orderCount", log.orderCount},
            {"amountTotal", log.amountTotal.ToXmlText()},
            {"accountTotal", log.accountTotal},
            {"bankCodeTotal", log.bankCodeTotal},
        });
    }
    return {{"type", "DTAUS"}, {"logicalFileCount", reader.logicalFileCount}, {"logicalFiles", logicalFiles}};
}

void PrintDtaus(const CDtausPhy& reader)
{
    std::cout << "Typ der Datei: DTAUS\n";
    int number = 0;
    for (const auto& logicalFile : reader.logicalFiles) {
        const CDtausLog& log = *logicalFile;
        std::cout << "Logische Datei " << ++number << " von " << reader.logicalFileCount
                  << " logischen Dateien\n";
        InfoLines(DtausInfoRows(log, BankNameOf)).Print("  ");
    }
}

// Where each payment goes when converted to 3.7 and later.
void PrintDestinations(const CForeignFile& destinations)
{
    std::cout << "  Zahlungen (Format 3.7 und später):\n";
    for (const CPaymentDisposition& disposition : destinations.dispositions) {
        std::cout << "    " << disposition.number << ". " << disposition.name << ", " << disposition.amountText << ": ";
        if (disposition.destination == PaymentDestination::Sepa)
            std::cout << "SEPA\n";
        else if (disposition.destination == PaymentDestination::Axz)
            std::cout << "Auslandszahlung AXZ\n";
        else
            std::cout << "abgelehnt (" << disposition.reason.substr(disposition.reason.find(": ") + 2) << ")\n";
    }
}

Json SumsByCurrencyJson(const CDtazv& reader)
{
    Json sums = Json::object();
    for (const auto& [currency, sum] : SumsByCurrency(reader))
        sums[Cp1252ToUtf8(currency)] = sum.ToXmlText();
    return sums;
}

Json DtazvJson(const CDtazv& reader)
{
    return {
        {"type", "DTAZV"},
        {"creationDate", IsoDate(reader.creationDate)},
        {"executionDate", IsoDate(reader.executionDate)},
        {"senderName", Cp1252ToUtf8(reader.senderName)},
        {"bankCode", Cp1252ToUtf8(reader.bankCode)},
        {"bankName", BankNameJson(reader.bankCode)},
        {"customerNumber", Cp1252ToUtf8(reader.customerNumber)},
        {"orderCount", reader.orderCount},
        {"amountTotal", reader.amountTotal.ToXmlText()},
        {"sumsByCurrency", SumsByCurrencyJson(reader)},
    };
}

void PrintDtazv(const CDtazv& reader)
{
    std::cout << "Typ der Datei: DTAZV\n";
    InfoLines(DtazvInfoRows(reader, BankNameOf, ShortDate)).Print("  ");
}

std::string NotDtaMessage(const std::string& path)
{
    return path + "\nist keine gültige DTAUS- oder DTAZV-Datei!";
}

// Reads one file and shows it; on failure returns the message for stderr.
bool ShowFile(const std::string& path, bool json, Json& jsonFiles, bool& printedBefore, std::string& message)
{
    std::string openError;
    DtaFileType type = DetectDtaFileTypeOfFile(path, &openError);
    if (type == DtaFileType::CannotOpen) {
        message = openError;
        return false;
    }
    if (type == DtaFileType::NotDta) {
        message = NotDtaMessage(path);
        return false;
    }
    // One output path for both kinds: a JSON entry, or the text lines under the file name.
    auto emit = [&](Json data, auto print) {
        if (json) {
            Json entry = {{"path", path}};
            entry.update(data);
            jsonFiles.push_back(entry);
        } else {
            std::cout << (printedBefore ? "\n" : "") << "Datei: " << path << "\n";
            print();
            printedBefore = true;
        }
    };
    try {
        if (type == DtaFileType::Dtaus) {
            CDtausPhy reader;
            if (reader.ReadFile(path, nullptr) != ReadOutcome::Done) {
                message = path + "\n" + reader.lastError;
                return false;
            }
            emit(DtausJson(reader), [&] { PrintDtaus(reader); });
            return true;
        }
        CDtazv reader;
        if (reader.ReadFile(path, nullptr) != ReadOutcome::Done) {
            message = NotDtaMessage(path);
            return false;
        }
        const CForeignFile destinations = DtazvDestinations(reader);
        Json data = DtazvJson(reader);
        data["payments"] = PaymentDestinationsJson<Json>(destinations);
        emit(data, [&] {
            PrintDtazv(reader);
            PrintDestinations(destinations);
        });
        return true;
    } catch (const CHvException& failure) {
        message = path + "\n" + failure.GetMessage();
        return false;
    }
}

int RunInfo(const std::vector<std::string>& paths, bool json)
{
    Json jsonFiles = Json::array();
    bool allRead = true;
    bool printedBefore = false;
    for (const auto& path : paths) {
        std::string message;
        if (!ShowFile(path, json, jsonFiles, printedBefore, message)) {
            allRead = false;
            PrintMessage(message);
            if (json)
                jsonFiles.push_back({{"path", path}, {"error", message}});
        }
    }
    if (json)
        PrintJson(Json{{"files", jsonFiles}});
    std::cout.flush();
    return allRead ? kExitOk : kExitFailed;
}

const bool registered = CliCommands::Add([](CLI::App& app, int& exitCode) {
    auto* command = app.add_subcommand("info", "Zeigt den Inhalt von DTAUS- und DTAZV-Dateien an.");
    auto paths = std::make_shared<std::vector<std::string>>();
    auto json = std::make_shared<bool>(false);
    command->add_option("FILE", *paths, "DTAUS- oder DTAZV-Datei(en)")->required();
    command->add_flag("--json", *json, "Ausgabe als ein JSON-Dokument");
    command->callback([paths, json, &exitCode] { exitCode = RunInfo(*paths, *json); });
});

}  // namespace
