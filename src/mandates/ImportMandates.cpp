#include "mandates/ImportMandates.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/CFile.h"
#include "settings/AppProfile.h"
#include "settings/PrivateProfile.h"
#include "settings/SettingsLocation.h"
#include "ui/CHvException.h"
#include "ui/IRunInteraction.h"

namespace {

struct DefaultField {
    const char* name;
    int length;
    int type;
};

// Indexed by MandateFieldKind; names are Windows-1252.
const DefaultField kDefaultFields[kMandateFieldKinds] = {
    {"Kunde", 35, 0}, {"BIC", 11, 0}, {"IBAN", 34, 0}, {"Mandatsreferenz", 35, 0},
    {"Datum", 10, 2}, {"Gl\xE4ubigerId", 35, 0}, {"Wiederkehrend", 1, 1}, {"Vertrag", 35, 0},
};

void SetDefaultFormat(ImportFormat& format)
{
    format.isCsv = true;
    format.fields.clear();
    for (int kind = 0; kind < kMandateFieldKinds; ++kind) {
        format.fields.push_back({kDefaultFields[kind].name, kDefaultFields[kind].length, kind,
                                 kDefaultFields[kind].type});
        format.kindToField[kind] = kind;
    }
}

// The number at the start of text as atoi reads it (blanks, sign, digits), but held within the
// range of int instead of overflowing.
long long LeadingNumber(const std::string& text)
{
    long long number = std::strtoll(text.c_str(), nullptr, 10);
    return std::clamp<long long>(number, INT_MIN, INT_MAX);
}

bool IsPositiveNumber(const std::string& text)
{
    return LeadingNumber(text) > 0;
}

// A record is one line, and no line may be longer than this; so no field can be wider, and a
// layout cannot have more fields than a line has characters.
constexpr std::size_t kMaxLineLength = 1024 * 1024;
constexpr int kMaxFields = 4000;

enum class LineResult { Line, TooLong, End };

// Cuts the file into lines at each line feed, without ever holding more than one line (and one
// block) in memory: a file without line breaks ends with TooLong instead of filling the memory.
class CLineReader {
public:
    explicit CLineReader(CFile& file) : file_(file) {}

    LineResult Next(std::string& line)
    {
        line.clear();
        for (;;) {
            std::size_t feed = buffer_.find('\n', start_);
            std::size_t available = (feed == std::string::npos ? buffer_.size() : feed) - start_;
            if (line.size() + available > kMaxLineLength)
                return LineResult::TooLong;
            if (feed != std::string::npos) {
                line.append(buffer_, start_, available);
                start_ = feed + 1;
                return LineResult::Line;
            }
            line.append(buffer_, start_, available);
            buffer_.resize(kBlockSize);
            std::size_t got = file_.Read(buffer_.data(), kBlockSize);
            buffer_.resize(got);
            start_ = 0;
            if (got == 0)   // the last line needs no line feed of its own
                return line.empty() ? LineResult::End : LineResult::Line;
        }
    }

private:
    static constexpr std::size_t kBlockSize = 65536;
    CFile& file_;
    std::string buffer_;
    std::size_t start_ = 0;
};

// The next comma-separated part. A comma at the very start does not separate: the part is
// then all that remains, as the format files have always been read.
std::string NextPart(std::string& rest)
{
    std::string part;
    std::size_t comma = rest.find(',');
    if (comma == std::string::npos || comma == 0) {
        part = rest;
        rest.clear();
    } else {
        part = rest.substr(0, comma);
        rest.erase(0, comma + 1);
    }
    return part;
}

// One FIELDn description "length,type,name,kind". Returns 1, 0 or -1 like ReadImportFormat.
int ParseField(ImportFormat& format, int index, const std::string& text, bool fileFormatMissing)
{
    if (text.empty())
        return 0;
    std::size_t comma = text.find(',');
    if (comma == std::string::npos || comma == 0 || !IsPositiveNumber(text.substr(0, comma)) ||
        LeadingNumber(text.substr(0, comma)) > static_cast<long long>(kMaxLineLength))
        return 0;
    FieldInfo& field = format.fields[index];
    field.position = index;
    field.length = static_cast<int>(LeadingNumber(text.substr(0, comma)));

    std::string rest = text.substr(comma + 1);
    std::string type = NextPart(rest);
    std::string name = NextPart(rest);
    std::string kind = NextPart(rest);
    if (!type.empty()) {
        if (type != "0" && type != "1" && type != "2")
            return 0;
        field.type = type[0] - '0';
    }
    if (!name.empty())
        field.name = name;
    if (!kind.empty()) {
        if (kind.find_first_not_of("0123456789") != std::string::npos)
            return 0;
        std::string number = kind.substr(std::min(kind.find_first_not_of('0'), kind.size()));
        if (number.size() != 1 || number[0] < '1' || number[0] > '6')
            return 0;
        format.kindToField[number[0] - '1'] = index;
    }
    if (index == 0 && fileFormatMissing &&
        ((!format.isCsv && field.type != 0) || (field.type == 0 && format.isCsv)))
        return -1;
    return 1;
}

// The number of line feeds in the file, read from where it stands.
std::size_t CountLines(CFile& in)
{
    std::vector<char> block(1 << 16);
    std::size_t count = 0;
    for (std::size_t got; (got = in.Read(block.data(), block.size())) > 0;)
        count += static_cast<std::size_t>(std::count(block.data(), block.data() + got, '\n'));
    return count;
}

// A fixed-width value without the blanks that fill its field: trailing ones always, leading
// ones too for numeric fields (which are right-aligned). "SVGW-101  " is the reference SVGW-101.
std::string_view WithoutFiller(std::string_view value, int fieldType)
{
    const std::size_t end = value.find_last_not_of(' ');
    if (end == std::string_view::npos)
        return {};
    const std::size_t begin = fieldType == 1 ? value.find_first_not_of(' ') : 0;
    return value.substr(begin, end + 1 - begin);
}

// Splits one record into the values of the declared fields; false when the line is too short
// for a fixed-length record or a value is longer than its field allows. The values are views
// into the line.
bool SplitRecord(const ImportFormat& format, long long totalLength, std::string_view line,
                 std::vector<std::string_view>& values)
{
    values.clear();
    if (!format.isCsv) {
        if (static_cast<long long>(line.size()) < totalLength)
            return false;
        std::size_t start = 0;
        for (const FieldInfo& field : format.fields) {
            values.push_back(WithoutFiller(line.substr(start, static_cast<std::size_t>(field.length)), field.type));
            start += static_cast<std::size_t>(field.length);
        }
        return true;
    }
    std::size_t start = 0;
    bool more = true;
    for (std::size_t i = 0; i < format.fields.size() && more; ++i) {
        std::size_t semicolon = line.find(';', start);
        std::string_view value;
        if (semicolon == std::string_view::npos) {
            value = line.substr(start);
            more = false;
        } else {
            value = line.substr(start, semicolon - start);
            start = semicolon + 1;
        }
        if (value.size() > 1 && value.front() == '"') {
            value.remove_prefix(1);
            if (!value.empty() && value.back() == '"')
                value.remove_suffix(1);
        }
        if (static_cast<int>(value.size()) > format.fields[i].length)
            return false;
        values.push_back(value);
    }
    // Whatever follows the last declared field is not used.
    values.resize(format.fields.size());
    return true;
}

// A header line names the fields instead of holding a mandate: at least half of its values are
// field names of the layout (case ignored; "Gläubiger" also in UTF-8 or spelled "ae").
bool IsHeaderLine(const ImportFormat& format, std::string_view line)
{
    if (!format.isCsv || format.fields.empty())
        return false;
    auto lower = [](std::string text) {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const char* spelled : {"\xC3\xA4", "\xE4", "ae"})
            for (std::size_t at; (at = text.find(spelled)) != std::string::npos;)
                text.replace(at, std::char_traits<char>::length(spelled), "a");
        return text;
    };
    std::size_t named = 0, start = 0;
    for (;;) {
        const std::size_t semicolon = line.find(';', start);
        std::string value(line.substr(start, semicolon == std::string_view::npos ? std::string_view::npos
                                                                                 : semicolon - start));
        if (value.size() > 1 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        for (const FieldInfo& field : format.fields)
            if (!value.empty() && lower(value) == lower(field.name)) {
                ++named;
                break;
            }
        if (semicolon == std::string_view::npos)
            break;
        start = semicolon + 1;
    }
    return named * 2 >= format.fields.size();
}

}  // namespace

int ReadImportFormat(ImportFormat& format, const std::string& formatIniPath)
{
    if (GetPrivateProfileInt("PARSER", "USEDEFAULT", 1, formatIniPath) != 0) {
        SetDefaultFormat(format);
        return 1;
    }
    for (int& field : format.kindToField)
        field = -1;
    int count = GetPrivateProfileInt("FIELDS", "ANZ", 0, formatIniPath);
    if (count > kMaxFields)
        return 0;
    format.fields.assign(count > 0 ? count : 0, FieldInfo{});
    int fileFormat = GetPrivateProfileInt("PARSER", "FILEFORMAT", -1, formatIniPath);
    if (fileFormat != -1)
        format.isCsv = fileFormat != 0;
    for (int i = 0; i < static_cast<int>(format.fields.size()); ++i) {
        std::string text = GetPrivateProfileString("FIELDS", "FIELD" + std::to_string(i + 1), "",
                                                   formatIniPath, 200);
        int result = ParseField(format, i, text, fileFormat == -1);
        if (result != 1)
            return result;
    }
    for (int kind = 0; kind <= kKindCreditorId; ++kind)
        if (format.kindToField[kind] == -1)
            return 0;
    return 1;
}

int ImportMandateFile(MandateList& mandates, const std::string& path, std::string& message,
                      IRunInteraction& interaction, const std::string& formatIniPath, int& addedCount)
{
    addedCount = 0;
    ImportFormat format;
    int layout = ReadImportFormat(format, formatIniPath);
    if (layout <= 0) {
        message = "Die Formatangaben sind nicht ausreichend!";
        message += layout < 0 ? "\nDas Format (CSV, Feste Satzlänge) ist nicht spezifiziert!"
                              : "\nEs fehlen notwendige Felder!";
        return 0;
    }
    long long totalLength = 0;   // up to kMaxFields × kMaxLineLength, beyond int
    for (const FieldInfo& field : format.fields)
        totalLength += field.length;

    CFile in;
    try {
        in.OpenForReading(path);
    } catch (const CHvException& error) {
        message = "Datei konnte nicht geöffnet werden!";
        if (DirectoryExists(path))
            message += "\nDie Mandatsdatei ist ein Ordner.";
        else if (FileExists(path) && error.GetMessage().find(kNotARegularFile) != std::string::npos)
            message += std::string("\n") + kNotARegularFile;
        return 0;
    }
    const bool listHadMandates = !mandates.empty();
    std::string line;
    std::vector<std::string_view> values;
    try {
        // Room for every line at once: a list grown by doubling would move each mandate several
        // times and keep up to half its room unused.
        mandates.reserve(mandates.size() + CountLines(in) + 1);
        in.SeekToBegin();
        CLineReader lines(in);
        int lineNumber = 0;
        for (;;) {
            LineResult got = lines.Next(line);
            if (got == LineResult::End)
                break;
            if (got == LineResult::TooLong) {
                message = "Die Eingangsdatei hat einen fehlerhaften Aufbau!\nEine Zeile ist länger als " +
                          std::to_string(kMaxLineLength / (1024 * 1024)) + " MB.";
                return 0;
            }
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            ++lineNumber;
            if (lineNumber == 1 && IsHeaderLine(format, line))
                continue;
            if (!SplitRecord(format, totalLength, line, values)) {
                message = "Die Eingangsdatei hat einen fehlerhaften Aufbau!\nZeile " + std::to_string(lineNumber) +
                          " passt nicht zu den Feldern der Mandatsdatei.";
                return 0;
            }
            auto valueOf = [&](int kind) -> std::string_view {
                int field = format.kindToField[kind];
                return field >= 0 ? values[static_cast<std::size_t>(field)] : std::string_view();
            };
            Mandate mandate({.reference = valueOf(kKindReference),
                             .name = valueOf(kKindName),
                             .bic = valueOf(kKindBic),
                             .iban = valueOf(kKindIban),
                             .date = valueOf(kKindDate),
                             .creditorId = valueOf(kKindCreditorId),
                             .contract = valueOf(kKindContract)},
                            LeadingNumber(std::string(valueOf(kKindRecurring))) > 0);
            if (mandate.Name().empty() || mandate.Bic().empty() || mandate.Iban().empty() || mandate.Date().empty() ||
                mandate.CreditorId().empty() || mandate.Reference().empty())
                continue;   // incomplete lines are skipped on purpose, they are no error
            if (addedCount == 0 && listHadMandates &&
                interaction.Ask("Wollen Sie die Lastschriftmandate hinzufügen?", Buttons::YesNo) == Answer::No)
                mandates.clear();
            mandates.push_back(std::move(mandate));
            ++addedCount;
        }
    } catch (const CHvException& error) {
        message = error.GetMessage();
        return 0;
    } catch (const std::bad_alloc&) {
        message = "Die Mandatsdatei ist zu groß für den verfügbaren Arbeitsspeicher.";
        return 0;
    }
    return 1;
}

int ImportMandates(MandateList& mandates, const std::string& path, std::string& message,
                   IRunInteraction& interaction, SettingsToStore& toStore)
{
    int added = 0;
    SettledSettingsFilePath();   // settles where the settings, and so FORMAT.INI, live
    int result = ImportMandateFile(mandates, path, message, interaction, FormatIniPath(), added);
    if (result == 1 && added > 0)
        toStore.mandateFile = path;
    return result;
}
