#include "mandates/MandateDataTable.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>

#include "mandates/MandateDataChecks.h"
#include "mandates/MandateDataRequest.h"
#include "platform/TextEncoding.h"
#include "sepa/SepaModel.h"

namespace {

enum Column {
    kNumber, kName, kAmount, kBic, kIban, kReference, kSignatureDate, kSequence, kDueDate, kCreditorName,
    kCreditorIban, kRemittance, kOldReference, kOldCreditorId, kOldCreditorName, kOldIban, kOtherBank,
    kDebtorBankCode, kDebtorAccount, kColumnCount
};

const std::array<const char*, kColumnCount> kTitles = {
    "Nr", "Zahlungspflichtiger", "Betrag", "BIC", "IBAN", "Mandatsreferenz", "Signaturdatum", "Verwendung",
    "Fälligkeitsdatum", "Auftraggeber", "Konto", "Verwendungszweck", "Alte Mandatsreferenz",
    "Alte Gläubiger-ID", "Alter Gläubigername", "Alte IBAN", "Anderes Institut", "BLZ", "Kontonummer"};

const char* const kSequenceWords[] = {"einmalig", "erstmalig", "wiederkehrend", "letztmalig"};
constexpr std::size_t kMaxTextLength = 35;
// A list of faults longer than this is read by nobody; the rest is only counted.
constexpr std::size_t kProblemsKept = 50;

// Spreadsheets evaluate a cell that begins with one of these; an apostrophe first keeps it text.
// A value that begins with the apostrophe of such a mark gets one more, so reading back removes
// exactly what writing added.
bool NeedsTextMark(std::string_view text)
{
    while (!text.empty() && text.front() == '\'')
        text.remove_prefix(1);
    return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

std::string Marked(const std::string& text)
{
    return NeedsTextMark(text) ? "'" + text : text;
}

std::string Unmarked(const std::string& text)
{
    return !text.empty() && text.front() == '\'' && NeedsTextMark(std::string_view(text).substr(1)) ? text.substr(1)
                                                                                                : text;
}

std::string Cell(const std::string& text)
{
    if (text.find_first_of(";\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

std::string AmountText(const Amount& amount)
{
    std::string text = amount.ToXmlText();
    std::size_t point = text.find('.');
    if (point != std::string::npos)
        text[point] = ',';
    return text;
}

std::string DateText(const DateTime& date)
{
    return date.IsValid() && date.Year() > 1899 ? date.Format("%d.%m.%Y") : "";
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string UpperWithoutBlanks(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == ' ')
            continue;
        out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return out;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string WithoutLeadingZeros(const std::string& text)
{
    const std::size_t first = text.find_first_not_of('0');
    return first == std::string::npos ? "" : text.substr(first);
}

// A record of the table with the line it starts on.
struct Record {
    int line = 0;
    std::vector<std::string> cells;
};

// Semicolon-separated records, one at a time so that a large table is never held twice; a
// quoted cell may hold ';', line breaks and doubled quotes. Blank lines are passed over.
class RecordSplitter {
public:
    explicit RecordSplitter(const std::string& text)
        : text_(text), i_(text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0)
    {
    }

    bool Next(Record& record)
    {
        while (i_ < text_.size()) {
            record.line = line_;
            record.cells.clear();
            std::string cell;
            bool quoted = false;
            bool endOfRecord = false;
            while (i_ < text_.size() && !endOfRecord) {
                const char c = text_[i_++];
                if (quoted) {
                    if (c == '"' && i_ < text_.size() && text_[i_] == '"') {
                        cell += '"';
                        ++i_;
                    } else if (c == '"') {
                        quoted = false;
                    } else {
                        line_ += c == '\n' ? 1 : 0;
                        cell += c;
                    }
                } else if (c == '"') {
                    quoted = true;
                } else if (c == ';') {
                    record.cells.push_back(Trimmed(cell));
                    cell.clear();
                } else if (c == '\n') {
                    ++line_;
                    endOfRecord = true;
                } else if (c != '\r') {
                    cell += c;
                }
            }
            record.cells.push_back(Trimmed(cell));
            if (record.cells.size() > 1 || !record.cells[0].empty())
                return true;
        }
        return false;
    }

private:
    const std::string& text_;
    std::size_t i_;
    int line_ = 1;
};

std::optional<long long> ParseCents(std::string text)
{
    text = UpperWithoutBlanks(text);
    if (text.find(',') != std::string::npos) {
        std::string plain;
        for (char c : text)
            if (c != '.')
                plain += c == ',' ? '.' : c;
        text = plain;
    }
    bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.erase(0, 1);
    const std::size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    std::string decimals = point == std::string::npos ? "" : text.substr(point + 1);
    if (whole.empty() || whole.size() > 15 || decimals.size() > 2)
        return std::nullopt;
    for (char c : whole + decimals)
        if (c < '0' || c > '9')
            return std::nullopt;
    decimals.resize(2, '0');
    long long cents = std::stoll(whole) * 100 + std::stoll(decimals);
    return negative ? -cents : cents;
}

long long CentsOf(const Amount& amount)
{
    const long long units = amount.Units();
    return (units >= 0 ? units + 50 : units - 50) / 100;
}

// What one row asks of its debit, checked; applied only when the whole table is sound.
struct RowValues {
    CSepaTrans* transaction = nullptr;
    std::string bic, iban, reference;
    DateTime signatureDate;
    SequenceType sequence = SequenceType::OneOff;
    DateTime dueDate;
    std::string oldReference, oldCreditorId, oldCreditorName, oldIban;
    int otherBank = 0;
};

class TableReader {
public:
    TableReader(const std::vector<CSepaTrans*>& transactions, const MandateDataLimits& limits,
                const std::vector<DebtorAccount>* accounts)
        : transactions_(transactions), limits_(limits),
          accounts_(accounts != nullptr && accounts->size() == transactions.size() ? accounts : nullptr)
    {
        // Debits due on the same day share one payment block: a day keeps the moment it has.
        for (const DateTime* date : {&limits.firstDate, &limits.recurringDate})
            if (date->IsValid())
                dayMoments_.emplace(date->DatePart().DayNumber(), *date);
        for (const CSepaTrans* transaction : transactions)
            if (const DateTime& due = transaction->Debit().collectionDate; due.IsValid())
                dayMoments_.emplace(due.DatePart().DayNumber(), due);
    }

    std::vector<MandateDataProblem> Apply(const std::string& text, std::vector<int>* lineOfDebit);

private:
    bool ReadTitles(const Record& titles);
    void ReadRow(const Record& record);
    void Problem(int line, int column, const std::string& message);
    void Add(MandateDataProblem problem);
    std::vector<MandateDataProblem> Problems();
    const std::string& Value(const Record& record, Column column) const { return record.cells[where_[column]]; }
    bool Has(Column column) const { return where_[column] >= 0; }
    DateTime OnDay(const DateTime& date) const;
    template <class Check>
    void TakeText(const Record& record, Column column, std::string& field, bool compact, Check check);

    const std::vector<CSepaTrans*>& transactions_;
    const MandateDataLimits& limits_;
    const std::vector<DebtorAccount>* accounts_;   // null: the input's accounts are not known
    std::array<int, kColumnCount> where_{};
    std::vector<MandateDataProblem> problems_;
    std::size_t problemsLeftOut_ = 0;
    std::vector<RowValues> rows_;
    std::vector<int> lines_;
    std::map<long long, DateTime> dayMoments_;
};

void TableReader::Add(MandateDataProblem problem)
{
    if (problems_.size() < kProblemsKept)
        problems_.push_back(std::move(problem));
    else
        ++problemsLeftOut_;
}

// The faults kept, and a last line counting those left out.
std::vector<MandateDataProblem> TableReader::Problems()
{
    if (problemsLeftOut_ > 0)
        problems_.push_back({0, 0, "", "… und " + std::to_string(problemsLeftOut_) + " weitere Fehler."});
    problemsLeftOut_ = 0;
    return std::move(problems_);
}

void TableReader::Problem(int line, int column, const std::string& message)
{
    MandateDataProblem problem;
    problem.line = line;
    problem.message = message;
    if (column >= 0 && line > 0) {
        problem.column = where_[column] + 1;
        problem.title = kTitles[column];
    }
    Add(problem);
}

DateTime TableReader::OnDay(const DateTime& date) const
{
    auto known = dayMoments_.find(date.DayNumber());
    return known != dayMoments_.end() ? known->second : date;
}

bool TableReader::ReadTitles(const Record& titles)
{
    where_.fill(-1);
    for (std::size_t i = 0; i < titles.cells.size(); ++i) {
        int found = -1;
        for (int column = 0; column < kColumnCount; ++column)
            if (titles.cells[i] == kTitles[column])
                found = column;
        MandateDataProblem problem{titles.line, static_cast<int>(i) + 1, titles.cells[i], ""};
        if (found < 0)
            problem.message = "Unbekannte Spalte \"" + titles.cells[i] + "\".";
        else if (where_[found] >= 0)
            problem.message = "Die Spalte \"" + titles.cells[i] + "\" steht doppelt in der Tabelle.";
        else
            where_[found] = static_cast<int>(i);
        if (!problem.message.empty())
            Add(problem);
    }
    for (Column required : {kNumber, kName, kAmount})
        if (!Has(required))
            Add({titles.line, 0, "",
                 std::string("Die Spalte \"") + kTitles[required] + "\" fehlt in der Tabelle."});
    // Names and amounts repeat from one month's input to the next; only the account of the input
    // tells that a row's IBAN was made for this debtor.
    const bool changesAccounts = Has(kBic) || Has(kIban) || Has(kOldIban) || Has(kOtherBank);
    if (accounts_ != nullptr && changesAccounts && (!Has(kDebtorBankCode) || !Has(kDebtorAccount)))
        Add({titles.line, 0, "",
             "Der Tabelle fehlen die Spalten \"BLZ\" und \"Kontonummer\" der Eingabedatei; so lässt "
             "sich nicht prüfen, ob BIC und IBAN zu den Zahlungspflichtigen dieser Eingabe gehören. "
             "Bitte exportieren Sie die Tabelle neu (--export-mandate-data) oder lassen Sie die "
             "Spalten BIC, IBAN, Alte IBAN und Anderes Institut weg."});
    return problems_.empty();
}

// A text column's value (compact: upper case without blanks), its own check, then the length
// every text field of the dialogs has.
template <class Check>
void TableReader::TakeText(const Record& record, Column column, std::string& field, bool compact, Check check)
{
    if (!Has(column))
        return;
    field = Utf8ToCp1252(Value(record, column));
    if (compact)
        field = UpperWithoutBlanks(field);
    if (std::string message = check(field); !message.empty())
        Problem(record.line, column, message);
    else if (field.size() > kMaxTextLength)
        Problem(record.line, column,
                std::string("Höchstens ") + std::to_string(kMaxTextLength) + " Zeichen sind möglich.");
}

void TableReader::ReadRow(const Record& record)
{
    const std::size_t width = static_cast<std::size_t>(std::count_if(where_.begin(), where_.end(), [](int at) {
        return at >= 0;
    }));
    if (record.cells.size() != width) {
        Problem(record.line, -1,
                "Die Zeile hat " + std::to_string(record.cells.size()) + " statt " + std::to_string(width) +
                    " Felder.");
        return;
    }
    const std::string& numberText = Value(record, kNumber);
    std::size_t index = 0;
    bool numberValid = !numberText.empty() && numberText.size() <= 9 &&
                       numberText.find_first_not_of("0123456789") == std::string::npos;
    if (numberValid) {
        index = std::stoul(numberText);
        numberValid = index >= 1 && index <= transactions_.size();
    }
    if (!numberValid) {
        Problem(record.line, kNumber,
                "Die Tabelle passt nicht zur Eingabedatei: eine Lastschrift Nr. " + numberText + " gibt es nicht (1 bis " +
                    std::to_string(transactions_.size()) + ").");
        return;
    }
    if (lines_[index - 1] != 0) {
        Problem(record.line, kNumber,
                "Die Lastschrift Nr. " + numberText + " steht schon in Zeile " + std::to_string(lines_[index - 1]) + ".");
        return;
    }
    lines_[index - 1] = record.line;
    RowValues row;
    row.transaction = transactions_[index - 1];
    const CSepaTrans& debit = *row.transaction;

    // The columns no dialog changes must read as the debit does.
    auto mustRead = [&](Column column, const std::string& expected) {
        if (Has(column) && Utf8ToCp1252(Value(record, column)) != Trimmed(expected))
            Problem(record.line, column,
                    "Die Tabelle passt nicht zur Eingabedatei: die Lastschrift Nr. " + numberText + " hat hier \"" +
                        Cp1252ToUtf8(Trimmed(expected)) + "\".");
    };
    mustRead(kName, debit.name);
    mustRead(kCreditorName, debit.Debit().creditor->name);
    mustRead(kCreditorIban, debit.Debit().creditor->iban);
    mustRead(kRemittance, debit.remittanceInfo);
    if (accounts_ != nullptr) {
        const DebtorAccount& account = (*accounts_)[index - 1];
        mustRead(kDebtorBankCode, account.bankCode);
        // A spreadsheet drops the leading zeros of an account number.
        if (Has(kDebtorAccount) && WithoutLeadingZeros(Value(record, kDebtorAccount)) !=
                                       WithoutLeadingZeros(Cp1252ToUtf8(Trimmed(account.account))))
            Problem(record.line, kDebtorAccount,
                    "Die Tabelle passt nicht zur Eingabedatei: die Lastschrift Nr. " + numberText +
                        " hat hier die Kontonummer " + WithoutLeadingZeros(Cp1252ToUtf8(Trimmed(account.account))) +
                        ".");
    }
    std::optional<long long> cents = ParseCents(Value(record, kAmount));
    if (!cents || *cents != CentsOf(debit.amount))
        Problem(record.line, kAmount,
                "Die Tabelle passt nicht zur Eingabedatei: die Lastschrift Nr. " + numberText + " hat den Betrag " +
                    AmountText(debit.amount) + ".");

    row.bic = debit.bic;
    TakeText(record, kBic, row.bic, true, CheckMandateBic);
    row.iban = debit.iban;
    TakeText(record, kIban, row.iban, true, [&](const std::string& iban) {
        bool question = false;
        std::string message = CheckMandateIban(iban, row.bic, question);
        // Nobody to ask: the question's default answer is No.
        if (question)
            message.erase(message.find('\n'));
        return message;
    });
    row.reference = debit.Debit().mandateId;
    TakeText(record, kReference, row.reference, false, CheckMandateReference);
    row.signatureDate = debit.Debit().signatureDate;
    if (Has(kSignatureDate)) {
        const std::string& value = Value(record, kSignatureDate);
        row.signatureDate = value.empty() ? DateTime() : ParseTableDate(value);
        if (!value.empty() && !row.signatureDate.IsValid())
            Problem(record.line, kSignatureDate, MandateMessages::kSignatureDate);
        else if (std::string message = CheckSignatureDate(row.signatureDate, limits_.now); !message.empty())
            Problem(record.line, kSignatureDate, message);
    }
    row.sequence = debit.Debit().sequenceType;
    if (Has(kSequence) && !Value(record, kSequence).empty()) {
        if (const std::optional<SequenceType> sequence = ParseSequence(Value(record, kSequence)))
            row.sequence = *sequence;
        else
            Problem(record.line, kSequence,
                    "Unbekannte Verwendung \"" + Value(record, kSequence) + "\" (möglich: FRST, RCUR, OOFF, FNAL).");
    }
    row.dueDate =
        DueDateForSequence(debit.Debit().collectionDate, row.sequence, limits_.firstDate, limits_.recurringDate);
    if (Has(kDueDate) && !Value(record, kDueDate).empty()) {
        DateTime due = ParseTableDate(Value(record, kDueDate));
        if (!due.IsValid())
            Problem(record.line, kDueDate, "Bitte geben Sie ein gültiges Fälligkeitsdatum ein!");
        else if (std::string message = CheckDueDate(due, row.sequence, limits_.firstDate, limits_.recurringDate);
                 !message.empty())
            Problem(record.line, kDueDate, message);
        else
            row.dueDate = OnDay(due);
    }

    row.oldReference = debit.Debit().Amendment().oldMandateId;
    TakeText(record, kOldReference, row.oldReference, false,
             [](const std::string& old) { return CheckOldMandateId(old, !old.empty()); });
    row.oldCreditorId = debit.Debit().Amendment().oldCreditorId;
    TakeText(record, kOldCreditorId, row.oldCreditorId, false, CheckOldCreditorId);
    row.oldCreditorName = debit.Debit().Amendment().oldCreditorName;
    TakeText(record, kOldCreditorName, row.oldCreditorName, false, CheckOldCreditorName);
    row.oldIban = debit.Debit().Amendment().oldDebtorIban;
    TakeText(record, kOldIban, row.oldIban, true,
             [](const std::string& old) { return CheckOldDebtorIban(old, !old.empty()); });
    row.otherBank = debit.Debit().Amendment().debtorAgentChanged;
    if (Has(kOtherBank)) {
        const std::string flag = Lower(Value(record, kOtherBank));
        if (flag == "ja" || flag == "1" || flag == "x")
            row.otherBank = 1;
        else if (flag.empty() || flag == "nein" || flag == "0")
            row.otherBank = 0;
        else
            Problem(record.line, kOtherBank, "Bitte geben Sie \"ja\" oder \"nein\" an.");
        if (row.otherBank != 0 && !row.oldIban.empty())
            Problem(record.line, kOtherBank,
                    "Eine alte IBAN beim gleichen Institut und eine Kontoverbindung bei einem anderen Institut "
                    "schließen einander aus.");
    }
    const bool amended = !row.oldReference.empty() || !row.oldCreditorId.empty() || !row.oldCreditorName.empty() ||
                         !row.oldIban.empty() || row.otherBank != 0;
    if (amended && row.sequence == SequenceType::OneOff)
        Problem(record.line, kSequence, "Eine einmalige Lastschrift kann keine Mandatsänderung tragen.");
    rows_.push_back(std::move(row));
}

std::vector<MandateDataProblem> TableReader::Apply(const std::string& text, std::vector<int>* lineOfDebit)
{
    if (!IsValidUtf8(text)) {
        Add({0, 0, "",
             "Die Tabelle ist nicht UTF-8-kodiert (vermutlich Windows-1252/ANSI, wie manche "
             "Tabellenkalkulation sie speichert). Bitte speichern Sie sie als CSV in UTF-8."});
        return Problems();
    }
    RecordSplitter splitter(text);
    Record record;
    if (!splitter.Next(record)) {
        Add({0, 0, "", "Die Tabelle ist leer."});
        return Problems();
    }
    if (!ReadTitles(record))
        return Problems();
    lines_.assign(transactions_.size(), 0);
    while (splitter.Next(record)) {
        for (std::string& cell : record.cells)
            cell = Unmarked(cell);
        ReadRow(record);
    }
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i] == 0)
            Add({0, 0, "",
                 "Die Tabelle passt nicht zur Eingabedatei: es fehlt die Zeile der Lastschrift Nr. " +
                 std::to_string(i + 1) + " (" + Cp1252ToUtf8(transactions_[i]->name) + ")."});
    if (lineOfDebit != nullptr)
        *lineOfDebit = lines_;
    if (!problems_.empty())
        return Problems();
    for (RowValues& row : rows_) {
        CSepaTrans& debit = *row.transaction;
        debit.bic = row.bic;
        debit.iban = row.iban;
        SepaDebitData& data = debit.Debit();
        data.mandateId = row.reference;
        data.signatureDate = row.signatureDate;
        data.sequenceType = row.sequence;
        data.collectionDate = row.dueDate;
        data.ClearAmendment();
        if (!row.oldReference.empty() || !row.oldCreditorId.empty() || !row.oldCreditorName.empty() ||
            !row.oldIban.empty() || row.otherBank != 0)
            data.Amendment() = {row.oldReference, row.oldCreditorName, row.oldCreditorId, row.oldIban, row.otherBank};
        SettleCompleteness(debit);
    }
    return Problems();
}

}  // namespace

std::string MandateDataProblem::Text() const
{
    std::string where;
    if (line > 0)
        where = "Zeile " + std::to_string(line);
    if (column > 0)
        where += ", Spalte " + std::to_string(column) + " (" + title + ")";
    return where.empty() ? message : where + ": " + message;
}

std::string WriteMandateDataTable(const std::vector<CSepaTrans*>& transactions,
                                  const std::vector<DebtorAccount>* accounts)
{
    if (accounts != nullptr && accounts->size() != transactions.size())
        accounts = nullptr;
    const std::size_t columns = accounts != nullptr ? kColumnCount : kDebtorBankCode;
    std::string text;
    for (std::size_t column = 0; column < columns; ++column)
        text += std::string(column == 0 ? "" : ";") + kTitles[column];
    text += "\n";
    for (std::size_t i = 0; i < transactions.size(); ++i) {
        const CSepaTrans& debit = *transactions[i];
        const SepaAmendment& amendment = debit.Debit().Amendment();
        const std::array<std::string, kColumnCount> cells = {
            std::to_string(i + 1),
            debit.name,
            AmountText(debit.amount),
            debit.bic,
            debit.iban,
            debit.Debit().mandateId,
            DateText(debit.Debit().signatureDate),
            std::string(SequenceTypeCode(debit.Debit().sequenceType)),
            DateText(debit.Debit().collectionDate),
            debit.Debit().creditor->name,
            debit.Debit().creditor->iban,
            debit.remittanceInfo,
            amendment.oldMandateId,
            amendment.oldCreditorId,
            amendment.oldCreditorName,
            amendment.oldDebtorIban,
            amendment.debtorAgentChanged != 0 ? "ja" : "",
            accounts != nullptr ? (*accounts)[i].bankCode : "",
            accounts != nullptr ? (*accounts)[i].account : ""};
        for (std::size_t column = 0; column < columns; ++column)
            text += (column == 0 ? "" : ";") + Cell(Marked(Cp1252ToUtf8(Trimmed(cells[column]))));
        text += "\n";
    }
    return text;
}

std::vector<MandateDataProblem> ApplyMandateDataTable(const std::string& text,
                                                      const std::vector<CSepaTrans*>& transactions,
                                                      const MandateDataLimits& limits, std::vector<int>* lineOfDebit,
                                                      const std::vector<DebtorAccount>* accounts)
{
    TableReader reader(transactions, limits, accounts);
    return reader.Apply(text, lineOfDebit);
}

DateTime ParseTableDate(const std::string& text)
{
    int day = 0, month = 0, year = 0;
    char end = 0;
    const bool german = std::sscanf(text.c_str(), "%2d.%2d.%4d%c", &day, &month, &year, &end) == 3 &&
                        text.size() >= 8 && text.size() <= 10 && text[text.size() - 5] == '.';
    const bool iso = !german && text.size() == 10 && text[4] == '-' && text[7] == '-' &&
                     std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &end) == 3;
    if ((!german && !iso) || text.find_first_not_of("0123456789.-") != std::string::npos ||
        !DateTime::IsValidDate(year, month, day))
        return DateTime();
    return DateTime(year, month, day);
}

std::optional<SequenceType> ParseSequence(const std::string& text)
{
    if (const std::optional<SequenceType> type = SequenceTypeOfCode(text))
        return type;
    const std::string lower = Lower(text);
    for (SequenceType type : kSequenceTypes)
        if (lower == kSequenceWords[static_cast<int>(type)])
            return type;
    if (lower == "letzmalig")
        return SequenceType::Final;
    return std::nullopt;
}
