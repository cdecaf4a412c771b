#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CTrecord;

// Where one payment of a DTAZV file goes: into the SEPA file as ever, into the foreign-payment
// document for order type AXZ, or nowhere, with a reason the user reads.
enum class PaymentDestination { Sepa, Axz, Refused };

// "SEPA", "AXZ" or "abgelehnt", as --json and info show it.
const char* DestinationName(PaymentDestination destination);

// The fields of a T-record the foreign-payment document needs, blanks removed at the right.
// Numbers count from 1 in file order.
struct CForeignPayment {
    int number = 0;
    std::string debitBankCode;                 // T3
    std::string debitCurrency;                 // T4a
    std::string debitAccount;                  // T4b, leading zeros removed
    std::string executionDate;                 // T5 as written, empty when blank or zeros
    std::string chargesBankCode;               // T6, empty when blank or zeros
    std::string chargesCurrency;               // T7a
    std::string chargesAccount;                // T7b, leading zeros removed
    std::string agentId;                       // T8
    std::string agentCountry;                  // T9a, two letters
    std::array<std::string, 4> agentLines;     // T9b
    std::string creditorCountry;               // T10a, two letters
    std::array<std::string, 4> creditorLines;  // T10b
    std::string account;                       // T12 without the leading "/" and blanks
    std::string currency;                      // T13
    std::int64_t wholeUnits = 0;               // T14a
    int thousandths = 0;                       // T14b, "250" = 250
    std::array<std::string, 4> remittanceLines;   // T15
    std::array<std::string, 4> keys;           // T16-T19, "00" when blank
    std::string keyText;                       // T20
    std::string chargesCode;                   // T21, "00" when blank
    std::string kind;                          // T22, "00" when blank
    std::string ownReference;                  // T23
    std::string contact;                       // T24
    std::string reportKey;                     // T25
    std::string reportRecords;                 // types of the V/W records that followed

    bool HasKey(std::string_view key) const;
    std::string CreditorName() const;          // lines 1 and 2 joined
    // "12.500,50 USD" for messages.
    std::string AmountText() const;
    bool IsEquivalent() const { return keys[3] == "91"; }
    // The currency the amount is stated in: EUR for a Euro-equivalent payment.
    std::string AmountCurrency() const { return IsEquivalent() ? std::string("EUR") : currency; }
};

// The ordering party's part of the Q-record.
struct CForeignHeader {
    std::string bankCode;                      // Q3
    std::array<std::string, 4> senderLines;    // Q5
    std::string creationDate;                  // Q6 as written
    std::string sequence;                      // Q7
    std::string executionDate;                 // Q8 as written
    bool bankReports = false;                  // Q9 = J
    std::string SenderName() const;
};

CForeignPayment ParseForeignPayment(const CTrecord& payment, int number);
CForeignHeader ParseForeignHeader(std::string_view qRecord);

// Settings for what the foreign-payment format leaves open; the defaults are the ones the
// banks' published material suggests and the manual names.
struct AxzOptions {
    bool standardServiceLevelNurg = false;   // kind 00: SvcLvl NURG instead of no PmtTpInf
    bool urgentAsPriority = false;           // kind 10/11: InstrPrty HIGH instead of SvcLvl URGP
    bool writeChargesAccount = true;         // a separate charges account as ChrgsAcct
};

// The outcome of classifying one payment the SEPA filter left out.
struct CPaymentRouting {
    PaymentDestination destination = PaymentDestination::Axz;
    std::string reason;                      // German, for a refusal
    std::vector<std::string> warnings;       // German, for a payment that goes
    bool townMissing = false;                // refused only for the payee's town
};

// Decides for a payment that is no SEPA payment whether the foreign-payment document can carry
// it. The reason of a refusal names the payee, the amount and the field that decides.
CPaymentRouting ClassifyForeignPayment(const CForeignPayment& payment, const CForeignHeader& header);

// One warning per V- or W-record after the payment and for a reporting key: reports to the
// Bundesbank no longer travel with the payment, whatever file it goes into.
std::vector<std::string> DroppedReportWarnings(const CForeignPayment& payment);

// ---- Tables (ForeignPaymentTables.cpp) ----
// Decimals of an active ISO 4217 currency; -1 for a code that is none.
int CurrencyDecimals(std::string_view code);
bool IsIsoCountry(std::string_view code);
bool IsEeaCountry(std::string_view code);
// The currencies of the EEA states (the euro and the national ones, CHF for Liechtenstein).
bool IsEeaCurrency(std::string_view code);
// Countries of the SEPA area outside the EEA, whose payments carry the debtor's address.
bool IsNonEeaSepaCountry(std::string_view code);
// The clearing system code for a "//XX" prefix of the bank field, empty when none is known.
std::string ClearingSystemForPrefix(std::string_view prefix);

// ---- Address lines ----
// A postal address taken from two DTAZV lines: street (line 3) and "postcode town" (line 4).
struct CSplitAddress {
    std::string postCode;
    std::string town;
    std::string street;
    bool guessed = false;   // the postcode was found at the end of the line
};
CSplitAddress SplitAddress(std::string_view streetLine, std::string_view townLine);
