#pragma once
#include <functional>
#include <string>
#include <vector>

class CDtausLog;
class CDtazv;
class DateTime;

// One line of what the information windows and `orbelin-cli info` show about a DTA file: a label
// and its value, both UTF-8.
struct DtaInfoRow {
    std::string label;
    std::string value;
};

// Where one payment of a DTAZV file goes when converted to 3.7 and later, for the information
// window. The conversion sorts the payments, which this area does not see: its caller fills these.
struct DtazvPaymentLine {
    int number = 0;            // in file order, from 1
    std::string name;          // payee
    std::string amount;        // "12.500,50 USD"
    std::string destination;   // "SEPA", "Auslandszahlung AXZ" or "abgelehnt"
    std::string reason;        // why refused, without the payment's number, payee and amount
};

// The bank's name for a bank code in UTF-8, empty when the bank directory does not know it. The
// directory is not this area's, so the caller looks the name up.
using BankNameLookup = std::function<std::string(const std::string& bankCode)>;
// A date as the caller shows it.
using DateText = std::function<std::string(const DateTime& date)>;

// The labels of the rows below, in their order (for a window that lays them out before it has
// values); for DTAZV the fixed rows in front of the sums.
const std::vector<std::string>& DtausInfoLabels();
const std::vector<std::string>& DtazvInfoLabels();

// One logical file of a DTAUS file: Typ, Auftraggeber, BLZ/Konto, Bank, Referenz, Anzahl
// Transaktionen, Summe der Beträge, Summe Kontonummern, Summe Bankleitzahlen.
std::vector<DtaInfoRow> DtausInfoRows(const CDtausLog& file, const BankNameLookup& bankName);
// A DTAZV file: Erstellungsdatum, Ausführungsdatum, Auftraggeber, BLZ/Kundennummer, Bank, Anzahl
// Zahlungen, then the sum of the payments per currency and last the Z-record's control figure.
std::vector<DtaInfoRow> DtazvInfoRows(const CDtazv& file, const BankNameLookup& bankName, const DateText& date);
