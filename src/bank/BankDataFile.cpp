/*
 * Reads a bank code file into one entry per bank code, whether it comes as fixed-width records or
 * as CSV. The text is first decoded to ISO-8859-1, and the first non-blank line decides whether it
 * is read as CSV. Each CSV line is rebuilt as a fixed-width record, so every record, whatever its
 * form, goes through one CRecordReader, which checks it and folds it into the entries. The first
 * record fixes the record length that all later ones must have. TakeIbanRules and StoredRecordText
 * then work on the resulting BankDataSet, the second writing 174-character records.
 */
#include "bank/BankDataFile.h"

#include <algorithm>
#include <cstdio>

#include "bank/BlzInfo.h"
#include "bank/CheckAccount.h"
#include "platform/TextEncoding.h"

namespace {

// 168 plus the six digits of the IBAN rule at position 169.
constexpr std::size_t kRecordLength = 174;
constexpr std::size_t kRecordLengthWithoutRule = 168;

// The fields of a record in their order, positions counting from 1 as in the Bundesbank's
// record description. The CSV form carries the same fields in the same order.
struct RecordField {
    const char* name;
    std::size_t position;
    std::size_t length;
    bool zeroPadded;   // a shorter CSV value is padded with leading zeros ("0" → "00000000")
};
// RecordOfFields pairs CSV column i with kFields[i], so this order is the column order. Each
// position is the previous position plus its length, e.g. 1 + 8 = 9 for Merkmal, and the last
// field ends at 169 + 6 − 1 = 174.
constexpr RecordField kFields[] = {
    {"Bankleitzahl", 1, 8, false},
    {"Merkmal", 9, 1, false},
    {"Bezeichnung", 10, 58, false},
    {"Postleitzahl", 68, 5, false},
    {"Ort", 73, 35, false},
    {"Kurzbezeichnung", 108, 27, false},
    {"PAN", 135, 5, false},
    {"BIC", 140, 11, false},
    {"Prüfzifferberechnungsmethode", 151, 2, false},
    {"Datensatznummer", 153, 6, true},
    {"Änderungskennzeichen", 159, 1, false},
    {"Bankleitzahllöschung", 160, 1, false},
    {"Nachfolge-Bankleitzahl", 161, 8, true},
    {"IBAN-Regel", 169, 6, true},
};
// 14; a CSV line of the edition without the IBAN rule has 13 fields.
constexpr std::size_t kFieldCount = std::size(kFields);

std::string Field(std::string_view record, std::size_t position, std::size_t length)
{
    // Positions count from 1; callers only pass records whose length has already been checked, so
    // the range lies inside the record.
    return std::string(record.substr(position - 1, length));
}

std::string TrimRight(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

bool AllDigits(std::string_view text)
{
    // An empty text is not numeric, so RecordOfFields turns an empty zero-padded field into "0"
    // before testing it.
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Reads records one by one into entries. The record length is that of the first record: 174,
// or 168 when the edition without the IBAN rule is allowed.
class CRecordReader {
public:
    CRecordReader(std::vector<BankDataEntry>& entries, const BankDataReadOptions& options, bool allowWithoutRule)
        : entries_(entries), options_(options), allowWithoutRule_(allowWithoutRule)
    {
        // The reader appends to entries, so any earlier content is dropped here.
        entries_.clear();
    }

    // Before the first record recordLength_ is 0, which counts as having rules.
    bool HasIbanRules() const { return recordLength_ != kRecordLengthWithoutRule; }

    // Takes one record; returns the problem (empty when sound). skipped is set for a record that
    // the corrections remove.
    std::string Take(std::string_view line, bool& skipped)
    {
        // Order matters: the record is checked before anything else. A removed bank code returns
        // before the sort check, so it neither enters entries nor breaks the ascending order. A
        // Merkmal 1 record opens a new entry, and a repeated bank code fails as unsorted. A
        // Merkmal 2 record must follow the entry of its own bank code.
        skipped = false;
        if (std::string problem = RecordProblem(line); !problem.empty())
            return problem;
        const std::string bankCode = Field(line, 1, 8);
        if (options_.corrections != nullptr && options_.corrections->removedBankCodes.count(bankCode) != 0) {
            skipped = true;
            return {};
        }
        const std::string bic = TrimRight(Field(line, 140, 11));
        if (Field(line, 9, 1) == "1") {
            if (!entries_.empty() && entries_.back().bankCode >= bankCode)
                return "Die Bankleitzahlen sind nicht aufsteigend sortiert.";
            BankDataEntry entry;
            entry.bankCode = bankCode;
            entry.methodCode = Field(line, 151, 2);
            entry.name = TrimRight(Field(line, 108, 27));
            if (HasIbanRules()) {
                const std::string rule = Field(line, 169, 6);
                // RecordProblem has already checked that all six characters are digits, so stoi
                // cannot fail. For example "000101" gives 1 × 100 + 1 = 101.
                entry.ibanRule = std::stoi(rule.substr(0, 4)) * 100 + std::stoi(rule.substr(4, 2));
            }
            // The successor is kept only when the deletion mark is "1", and "00000000" is kept as
            // it stands.
            if (Field(line, 160, 1) == "1")
                entry.successorCode = Field(line, 161, 8);
            // The correction replaces the method after RecordProblem checked the file's own
            // method, so a corrected method is not checked against the known methods.
            if (options_.corrections != nullptr) {
                auto correction = options_.corrections->methodCodes.find(bankCode);
                if (correction != options_.corrections->methodCodes.end())
                    entry.methodCode = correction->second;
            }
            entries_.push_back(std::move(entry));
        } else if (entries_.empty() || entries_.back().bankCode != bankCode) {
            return "Filialsatz ohne vorangehenden Satz der Bankleitzahl (Merkmal 1).";
        }
        // Every record of a bank code, Merkmal 1 or 2, adds its non-blank BIC to the last entry,
        // in file order.
        if (!bic.empty())
            entries_.back().bics.push_back(bic);
        return {};
    }

private:
    std::string RecordProblem(std::string_view line)
    {
        // Only the first record can set the length: 174 always, 168 only when allowWithoutRule_.
        // If the first line has another length, recordLength_ stays 0 and 174 is expected; a first
        // line of 168 characters without allowWithoutRule_ gives "168 statt 174".
        if (recordLength_ == 0 &&
            (line.size() == kRecordLength || (allowWithoutRule_ && line.size() == kRecordLengthWithoutRule)))
            recordLength_ = line.size();
        const std::size_t expected = recordLength_ == 0 ? kRecordLength : recordLength_;
        if (line.size() != expected)
            return "Der Satz hat " + std::to_string(line.size()) + " statt " + std::to_string(expected) + " Zeichen.";
        // Bytes below 0x20 and from 0x7F to 0x9F are control characters; bytes from 0xA0 upward
        // pass as ISO-8859-1 letters.
        for (unsigned char c : line)
            if (c < 0x20 || (c >= 0x7F && c < 0xA0))
                return "Der Satz enthält ein Steuerzeichen.";
        if (!AllDigits(Field(line, 1, 8)))
            return "Die Bankleitzahl \"" + Field(line, 1, 8) + "\" ist nicht achtstellig numerisch.";
        const std::string feature = Field(line, 9, 1);
        if (feature != "1" && feature != "2")
            return "Unbekanntes Merkmal \"" + feature + "\" (erwartet 1 oder 2).";
        if (!AllDigits(Field(line, 153, 6)))
            return "Die Datensatznummer \"" + Field(line, 153, 6) + "\" ist nicht numerisch.";
        if (feature == "1") {
            // The rule and the successor are only checked on Merkmal 1 records, and the rule only
            // when records are 174 characters long.
            if (HasIbanRules() && !AllDigits(Field(line, 169, 6)))
                return "Die IBAN-Regel \"" + Field(line, 169, 6) + "\" ist nicht sechsstellig numerisch.";
            const std::string method = Field(line, 151, 2);
            if (options_.requireKnownMethods && !HasCheckMethod(CheckMethodNumber(method)))
                return "Unbekannte Prüfzifferberechnungsmethode \"" + method + "\".";
            if (Field(line, 160, 1) == "1" && !AllDigits(Field(line, 161, 8)))
                return "Die Nachfolge-Bankleitzahl \"" + Field(line, 161, 8) + "\" ist nicht achtstellig numerisch.";
        }
        return {};
    }

    std::vector<BankDataEntry>& entries_;
    const BankDataReadOptions& options_;
    bool allowWithoutRule_;
    std::size_t recordLength_ = 0;
};

// Calls take(lineNumber, line) for every line of text, CR LF or LF, until it returns false.
template <typename Take>
void ForEachLine(std::string_view text, Take take)
{
    std::size_t start = 0;
    int lineNumber = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!take(lineNumber, line))
            return;
    }
}

std::string LineText(int lineNumber, const std::string& problem)
{
    return "Zeile " + std::to_string(lineNumber) + ": " + problem;
}

// The field named in a message about a fixed-width record, by the words the problem starts with.
std::string FieldNamed(const std::string& problem)
{
    struct Named {
        const char* start;
        const char* field;
    };
    // Matched by prefix, and the first match wins. The quote in "Die Bankleitzahl \"" keeps it
    // from matching "Die Bankleitzahlen sind". The length and control-character messages match
    // nothing and stay without a field.
    static const Named kNamed[] = {
        {"Die Bankleitzahl \"", "Bankleitzahl"},
        {"Unbekanntes Merkmal", "Merkmal"},
        {"Die Datensatznummer", "Datensatznummer"},
        {"Die IBAN-Regel", "IBAN-Regel"},
        {"Unbekannte Prüfziffer", "Prüfzifferberechnungsmethode"},
        {"Die Nachfolge-Bankleitzahl", "Nachfolge-Bankleitzahl"},
        {"Die Bankleitzahlen sind", "Bankleitzahl"},
        {"Filialsatz", "Merkmal"},
    };
    for (const Named& named : kNamed)
        if (problem.rfind(named.start, 0) == 0)
            return named.field;
    return {};
}

// Splits one CSV line at semicolons outside quotes; "" inside quotes is one quote. False when a
// quote is not closed.
bool SplitCsvLine(std::string_view line, std::vector<std::string>& fields)
{
    fields.clear();
    std::string field;
    bool quoted = false;
    bool wasQuoted = false;
    // A quote only opens a field that is still blank; a quote after other text is kept as text.
    // After the closing quote, spaces are dropped and other characters are appended. A quoted
    // field keeps its trailing blanks, while an unquoted one loses them. Example: `"ab"" c" ;x`
    // gives `ab" c` and `x`.
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"' && !wasQuoted && field.find_first_not_of(' ') == std::string::npos) {
            field.clear();
            quoted = wasQuoted = true;
        } else if (c == ';') {
            fields.push_back(wasQuoted ? field : TrimRight(field));
            field.clear();
            wasQuoted = false;
        } else if (!(wasQuoted && c == ' ')) {
            field += c;
        }
    }
    if (quoted)
        return false;
    fields.push_back(wasQuoted ? field : TrimRight(field));
    return true;
}

// The fixed-width record of CSV fields; a problem names the field.
std::string RecordOfFields(const std::vector<std::string>& fields, std::string& record)
{
    // The caller allows only 13 or 14 fields, so kFields[i] is in range. A 13-field line yields
    // 168 characters and a 14-field line yields 174.
    record.clear();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const RecordField& spec = kFields[i];
        std::string value = fields[i];
        if (spec.zeroPadded && value.empty())
            value = "0";
        // Only numeric values are padded, so an empty Datensatznummer becomes "0", then "000000".
        // Non-numeric values stay as they are for RecordProblem to reject.
        if (spec.zeroPadded && AllDigits(value) && value.size() < spec.length)
            value.insert(0, spec.length - value.size(), '0');
        if (value.size() > spec.length)
            return "Feld " + std::string(spec.name) + ": \"" + value + "\" hat " + std::to_string(value.size()) +
                   " statt höchstens " + std::to_string(spec.length) + " Zeichen.";
        // Shorter values are filled with blanks on the right up to the field length.
        value.resize(spec.length, ' ');
        record += value;
    }
    return {};
}

// A title line: as many fields as a record, but the first is no bank code.
bool IsTitleLine(const std::vector<std::string>& fields)
{
    return (fields.size() == kFieldCount || fields.size() == kFieldCount - 1) && !AllDigits(fields[0]);
}

// The first line that is not blank.
std::string_view FirstLine(std::string_view text)
{
    std::string_view first;
    // The lambda keeps going while the line is blank. If every line is blank, the last one is
    // returned.
    ForEachLine(text, [&](int, std::string_view line) {
        first = line;
        return line.find_first_not_of(' ') == std::string_view::npos;
    });
    return first;
}

bool LooksLikeCsv(std::string_view text)
{
    const std::string_view first = FirstLine(text);
    // The index 8 is only read once the length is 174 or 168. A line of record shape counts as
    // fixed-width even if it contains a semicolon.
    const bool fixedWidth = (first.size() == kRecordLength || first.size() == kRecordLengthWithoutRule) &&
                            AllDigits(first.substr(0, 8)) && (first[8] == '1' || first[8] == '2');
    return !fixedWidth && first.find(';') != std::string_view::npos;
}

// The text as ISO-8859-1: a byte order mark is dropped, UTF-8 is converted.
std::string Decoded(std::string_view content)
{
    if (content.substr(0, 3) == "\xEF\xBB\xBF")
        content.remove_prefix(3);
    // Text is only converted when it has bytes of 0x80 or above and they form valid UTF-8;
    // anything else is taken as ISO-8859-1 unchanged.
    const bool highBytes =
        std::any_of(content.begin(), content.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (highBytes && IsValidUtf8(content))
        return Utf8ToCp1252(std::string(content));
    return std::string(content);
}

std::string RuleText(int rule)
{
    char text[16];
    // This reverses the packing in Take: 101 gives "000101". The % 10000 limits the rule number to
    // four digits.
    std::snprintf(text, sizeof text, "%04d%02d", (rule / 100) % 10000, rule % 100);
    return text;
}

}  // namespace

bool ReadBankDataRecords(std::string_view text, std::vector<BankDataEntry>& entries, std::string& message,
                         const BankDataReadOptions& options)
{
    // The reader does not allow 168-character records here. Only lines that are truly empty are
    // skipped, so a line of blanks fails as a record. Records removed by the corrections are
    // passed over.
    CRecordReader reader(entries, options, false);
    bool sound = true;
    ForEachLine(text, [&](int lineNumber, std::string_view line) {
        if (line.empty())
            return true;
        bool skipped = false;
        if (std::string problem = reader.Take(line, skipped); !problem.empty()) {
            message = LineText(lineNumber + options.firstLineNumber - 1, problem);
            sound = false;
        }
        return sound;
    });
    if (sound && entries.empty()) {
        message = "Die Datei enthält keine Bankleitzahlen.";
        return false;
    }
    return sound;
}

bool ReadBankDataFile(std::string_view content, BankDataSet& data, std::string& message)
{
    data = BankDataSet();
    const std::string text = Decoded(content);
    const bool csv = LooksLikeCsv(text);
    data.layout = csv ? BankDataSet::Layout::Csv : BankDataSet::Layout::FixedWidth;
    // Default options: known methods are required and no corrections apply, so Take never skips a
    // record here.
    const BankDataReadOptions options;
    CRecordReader reader(data.entries, options, true);
    std::vector<std::string> fields;
    std::size_t fieldCount = 0;   // of the CSV records, set by the title or the first record
    std::string record;
    bool sound = true;
    auto fail = [&](int lineNumber, const std::string& problem) {
        message = LineText(lineNumber, problem);
        sound = false;
        return false;
    };
    ForEachLine(text, [&](int lineNumber, std::string_view line) {
        if (line.find_first_not_of(' ') == std::string_view::npos)
            return true;
        if (csv) {
            if (!SplitCsvLine(line, fields))
                return fail(lineNumber, "Ein Anführungszeichen wird nicht geschlossen.");
            // A title line is only recognised before any record. It fixes fieldCount, so every
            // record must have as many fields as the title.
            if (fieldCount == 0 && data.records.empty() && IsTitleLine(fields)) {
                fieldCount = fields.size();
                return true;
            }
            if (fieldCount == 0)
                fieldCount = fields.size();
            // The expected count reported is fieldCount when that is 13 or 14, otherwise 14. With
            // a 14-field title, a 13-field line gives "13 statt 14 Felder."; with no title, a
            // first line of 10 fields gives "10 statt 14 Felder.".
            if (fields.size() != fieldCount || fieldCount < kFieldCount - 1 || fieldCount > kFieldCount)
                return fail(lineNumber, std::to_string(fields.size()) + " statt " +
                                            std::to_string(fieldCount < kFieldCount - 1 || fieldCount > kFieldCount
                                                               ? kFieldCount
                                                               : fieldCount) +
                                            " Felder.");
            if (std::string problem = RecordOfFields(fields, record); !problem.empty())
                return fail(lineNumber, problem);
            // line now views record, which stays unchanged until this call returns and is reused
            // on the next line.
            line = record;
        }
        bool skipped = false;
        if (std::string problem = reader.Take(line, skipped); !problem.empty()) {
            const std::string field = FieldNamed(problem);
            // For example: "Feld Merkmal: Unbekanntes Merkmal …".
            return fail(lineNumber, field.empty() ? problem : "Feld " + field + ": " + problem);
        }
        data.records.emplace_back(line);
        // A sound record has always left its bank code's entry last, so size() − 1 is the entry
        // this record belongs to.
        data.recordEntries.push_back(data.entries.size() - 1);
        return true;
    });
    if (!sound)
        return false;
    if (data.entries.empty()) {
        message = "Die Datei enthält keine Bankleitzahlen.";
        return false;
    }
    data.hasIbanRules = reader.HasIbanRules();
    return true;
}

void TakeIbanRules(BankDataSet& data, const std::vector<BankDataEntry>& inUse)
{
    if (data.hasIbanRules)
        return;
    data.standardRuleCodes.clear();
    auto below = [](const BankDataEntry& entry, const std::string& code) { return entry.bankCode < code; };
    for (BankDataEntry& entry : data.entries) {
        // Binary search, so inUse must be in ascending order of bank code. Codes found keep their
        // rule; the others get 0 and are listed.
        auto found = std::lower_bound(inUse.begin(), inUse.end(), entry.bankCode, below);
        if (found != inUse.end() && found->bankCode == entry.bankCode) {
            entry.ibanRule = found->ibanRule;
        } else {
            entry.ibanRule = 0;
            data.standardRuleCodes.push_back(entry.bankCode);
        }
    }
}

std::string StoredRecordText(const BankDataSet& data)
{
    std::string text;
    text.reserve(data.records.size() * (kRecordLength + 2));
    // Records of the edition without rules get the rule of their entry appended, 168 + 6 = 174.
    // Merkmal 2 records reach their bank code's rule through recordEntries. Each line ends with CR
    // LF, hence the + 2 in the reserve.
    for (std::size_t i = 0; i < data.records.size(); ++i) {
        if (data.hasIbanRules) {
            text += data.records[i];
        } else {
            text.append(data.records[i], 0, kRecordLengthWithoutRule);
            text += RuleText(data.entries[data.recordEntries[i]].ibanRule);
        }
        text += "\r\n";
    }
    return text;
}
