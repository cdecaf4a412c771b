/*
 * Builds the label–value rows that the information displays show for a DTAUS logical file or a
 * DTAZV file. The file's Windows-1252 texts are converted to UTF-8; bank names and dates come from
 * functions the caller supplies. Both builders pair a fixed label list with values in the same
 * order through Rows.
 */
#include "dta/DtaInfo.h"

#include <utility>

#include "dta/CDtausLog.h"
#include "dta/CDtazv.h"
#include "dta/DtazvSums.h"
#include "dta/FormatAmount.h"
#include "platform/TextEncoding.h"

namespace {

std::string BankNameOrUnknown(const BankNameLookup& bankName, const std::string& bankCode)
{
    // The lookup already returns UTF-8, so only the fallback text is added here.
    std::string name = bankName(bankCode);
    return name.empty() ? "Unbekannt" : name;
}

// Pairs by position and stops at the shorter list, so a value list out of step with its labels
// loses rows instead of failing.
std::vector<DtaInfoRow> Rows(const std::vector<std::string>& labels, std::vector<std::string> values)
{
    std::vector<DtaInfoRow> rows;
    for (std::size_t i = 0; i < labels.size() && i < values.size(); ++i)
        rows.push_back({labels[i], std::move(values[i])});
    return rows;
}

}  // namespace

const std::vector<std::string>& DtausInfoLabels()
{
    static const std::vector<std::string> labels = {
        "Typ", "Auftraggeber", "BLZ/Konto", "Bank", "Referenz", "Anzahl Transaktionen", "Summe der Beträge",
        "Summe Kontonummern", "Summe Bankleitzahlen"};
    return labels;
}

const std::vector<std::string>& DtazvInfoLabels()
{
    static const std::vector<std::string> labels = {
        "Erstellungsdatum", "Ausführungsdatum", "Auftraggeber", "BLZ/Kundennummer", "Bank", "Anzahl Zahlungen"};
    return labels;
}

std::vector<DtaInfoRow> DtausInfoRows(const CDtausLog& file, const BankNameLookup& bankName)
{
    // A kind starting with 'G' is shown as transfers; any other kind, an empty one included, as
    // debits.
    const bool transfers = !file.kind.empty() && file.kind[0] == 'G';
    // The values must stay in the order of DtausInfoLabels. accountTotal and bankCodeTotal go in
    // as stored, without conversion.
    return Rows(DtausInfoLabels(), {
        transfers ? "Überweisungen" : "Lastschriften",
        Cp1252ToUtf8(file.senderName),
        Cp1252ToUtf8(file.bankCode) + "  " + Cp1252ToUtf8(file.account),
        BankNameOrUnknown(bankName, file.bankCode),
        file.reference.empty() ? "<Keine>" : Cp1252ToUtf8(file.reference),
        std::to_string(file.orderCount),
        FormatAmount(file.amountTotal),
        file.accountTotal,
        file.bankCodeTotal,
    });
}

std::vector<DtaInfoRow> DtazvInfoRows(const CDtazv& file, const BankNameLookup& bankName, const DateText& date)
{
    std::vector<DtaInfoRow> rows = Rows(DtazvInfoLabels(), {
        date(file.creationDate),
        date(file.executionDate),
        Cp1252ToUtf8(file.senderName),
        Cp1252ToUtf8(file.bankCode) + "  " + Cp1252ToUtf8(file.customerNumber),
        BankNameOrUnknown(bankName, file.bankCode),
        std::to_string(file.orderCount),
    });
    // One row per currency from SumsByCurrency follows the fixed rows. After them comes the
    // trailer row with amountTotal, which holds whole units only.
    for (const auto& [currency, sum] : SumsByCurrency(file))
        rows.push_back({"Summe " + Cp1252ToUtf8(currency), FormatAmount(sum)});
    rows.push_back({kDtazvTrailerSumLabel, FormatAmount(file.amountTotal)});
    return rows;
}

