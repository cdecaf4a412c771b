#pragma once
#include <array>
#include <string>
#include <vector>

#include "dta/Amount.h"
#include "dta/DateTime.h"
#include "dta/OwningArray.h"

class CDtausLog;
class CDtazv;

// One DTAUS C-record: one credit transfer or direct debit. Texts are Windows-1252 with the
// DTAUS letter substitutes already converted.
class CCrecord {
public:
    CDtausLog* owner = nullptr;
    std::string bankCode;           // leading zeros removed
    std::string account;            // leading zeros removed
    std::string customerNumber;     // empty when all zeros
    std::string textKey;            // e.g. "05", "51"
    std::string textKeyExtension;
    Amount amount;
    std::string name;
    std::string name2;              // last extension part of type 01
    std::vector<std::string> purposeLines;   // at most 14
};

class CApCCrecord : public OwningArray<CCrecord> {};

// One DTAZV T-record: one foreign payment. Texts are taken as they stand in the file.
class CTrecord {
public:
    CDtazv* owner = nullptr;
    DateTime executionDate;
    std::string bankCode;           // ordering party's bank code, trailing blanks removed
    std::string account;            // ordering party's account, leading zeros removed
    std::string bic;
    std::string name;
    std::string iban;
    Amount amount;                  // whole units plus thousandths
    std::string amountCurrency;     // "EUR", "DEM" or the order currency as written
    std::array<std::string, 4> purposeLines;
    // The whole record as read (with its length field), for the foreign-payment fields the
    // SEPA conversion does not need, and the types of the records that followed it ("VW").
    std::string record;
    std::string reportRecords;
};

class CApCTrecord : public OwningArray<CTrecord> {};
