#include "conversion/AddressDataTable.h"

#include <exception>
#include <string>

#include "platform/TextEncoding.h"
#include "ui/AddressDataRequest.h"

namespace {

enum Column { kNumber, kFile, kPayment, kPayee, kCountry, kStreet, kTownLine, kPostCode, kTown, kColumnCount };

// DTAZV texts hold no ';' or '"'; a file name might, and is quoted then.
std::string Cell(const std::string& text)
{
    if (text.find_first_of(";\"") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
            cells.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';' && !quoted) {
            cells.emplace_back();
        } else if (c != '\r') {
            cells.back() += c;
        }
    }
    return cells;
}

std::string Trimmed(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

std::string WriteAddressDataTable(const AddressDataRequest& request)
{
    std::string table = "Nr;Datei;Zahlung;Empfänger;Land;Straße;Ortszeile;PLZ;Ort\r\n";
    for (std::size_t i = 0; i < request.entries.size(); ++i) {
        const MissingTownEntry& entry = request.entries[i];
        table += std::to_string(i + 1) + ";" + Cell(entry.file) + ";" + std::to_string(entry.number) + ";" +
                 Cell(Cp1252ToUtf8(entry.name)) + ";" + Cell(Cp1252ToUtf8(entry.country)) + ";" +
                 Cell(Cp1252ToUtf8(entry.street)) + ";" + Cell(Cp1252ToUtf8(entry.townLine)) + ";" +
                 Cell(Cp1252ToUtf8(entry.postCode)) + ";" + Cell(Cp1252ToUtf8(entry.town)) + "\r\n";
    }
    return table;
}

std::vector<std::string> ApplyAddressDataTable(const std::string& text, AddressDataRequest& request)
{
    std::vector<std::string> problems;
    std::vector<MissingTownEntry> answered = request.entries;
    std::size_t start = 0;
    int lineNumber = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (++lineNumber == 1 || Trimmed(line).empty() || Trimmed(line) == "\r")
            continue;
        const std::vector<std::string> cells = Cells(line);
        const std::string where = "Zeile " + std::to_string(lineNumber) + ": ";
        if (cells.size() != kColumnCount) {
            problems.push_back(where + "erwartet sind " + std::to_string(kColumnCount) + " Spalten, gefunden " +
                               std::to_string(cells.size()) + ".");
            continue;
        }
        const std::string number = Trimmed(cells[kNumber]);
        std::size_t index = 0;
        try {
            index = std::stoul(number);
        } catch (const std::exception&) {
            index = 0;   // told below like a number out of range
        }
        if (index == 0 || index > answered.size()) {
            problems.push_back(where + "keine Zahlung mit der Nr \"" + number + "\".");
            continue;
        }
        MissingTownEntry& entry = answered[index - 1];
        if (Utf8ToCp1252(Trimmed(cells[kPayee])) != entry.name) {
            problems.push_back(where + "Nr " + number + " gehört zu \"" + Cp1252ToUtf8(entry.name) + "\", nicht zu \"" +
                               Trimmed(cells[kPayee]) + "\".");
            continue;
        }
        entry.postCode = Utf8ToCp1252(Trimmed(cells[kPostCode]));
        entry.town = Utf8ToCp1252(Trimmed(cells[kTown]));
        if (entry.town.size() > 35)
            problems.push_back(where + "der Ort hat mehr als 35 Zeichen.");
        if (entry.postCode.size() > 16)
            problems.push_back(where + "die Postleitzahl hat mehr als 16 Zeichen.");
    }
    if (problems.empty())
        request.entries = std::move(answered);
    return problems;
}
