#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "dta/Amount.h"
#include "dta/DateTime.h"
#include "dta/DtaRecords.h"

class CDtausPhy;

// One logical DTAUS file: the A-record, its C-records and the E-record that closes it.
class CDtausLog {
public:
    enum class ReadResult { MoreRecords, EndOfFile, Cancelled };

    explicit CDtausLog(CDtausPhy* physicalFile) : owner(physicalFile) {}

    // Reads this logical file starting with the A-record in the owner's current record.
    // Failures leave as CHvException.
    ReadResult Read();

    void ParseARecord(std::string_view record);
    // number: this C-record's position within the logical file, from 1 (used in messages).
    void ParseCRecord(CCrecord& order, std::string_view record, int number);
    void ParseERecord(std::string_view record);

    CDtausPhy* owner = nullptr;
    bool isBankFile = false;
    std::string kind;            // "GK", "LK", "GB", "LB" as written
    std::string bankCode;
    std::string senderName;
    std::string creditorId;      // filled by the direct-debit run
    DateTime creationDate;
    std::string account;
    DateTime executionDate;
    std::string currency;        // "1" = euro
    std::string reference;       // empty when all zeros
    CApCCrecord orders;
    int orderCount = 0;
    Amount amountTotal;
    // Exact decimal sums; grouped with '.' for display once the whole file is read.
    std::string accountTotal = "0";
    std::string bankCodeTotal = "0";

    // The E-record's control values.
    std::int64_t controlCount = 0;
    Amount controlAmount;
    std::string controlAccountTotal;
    std::string controlBankCodeTotal;

    // Set when the amounts are in euro although the A-record carries no currency code; such a
    // file may carry both a DM and a euro total in its E-record.
    bool euroWithoutCurrencyCode = false;

private:
    void ApplyFirstOrderCurrencyRule(std::string_view record);
};

class CApCDtausLog : public OwningArray<CDtausLog> {};
