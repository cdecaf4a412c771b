#pragma once
#include <string>

#include "dta/DateTime.h"

// Whether the data in use know a bank code and whether they mark it as deleted; a lookup of its
// own beside the derivation of IBAN and BIC, for the warnings of a run.
struct BankCodeStatus {
    enum class Kind { Known, Deleted, Unknown };
    Kind kind = Kind::Known;
    std::string bankCode;
    std::string successorCode;   // Deleted: the successor named, empty when none
    std::string successorBic;    // the successor's BIC when the data know it

    // German: "Die Bankleitzahl 12030000 ist gelöscht; Nachfolge-Bankleitzahl 10010010 (BIC
    // PBNKDEFF100)." or "Die Bankleitzahl 10012345 ist in den Bankdaten vom 05.06.2023 nicht
    // enthalten. Neuere Bankdaten laden: ..."; empty for a known code.
    std::string Text() const;
};

BankCodeStatus LookupBankCodeStatus(const std::string& bankCode);

// The day the data in use came into force: the last change date of the Bundesbank (first Monday
// of March, June, September, December) up to their validity end. 5 June 2023 for the compiled-in data.
DateTime BankDataValidFrom();
