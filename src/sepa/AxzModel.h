#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The foreign-payment document (pain.001.001.09 for order type AXZ) as data. Texts are stored
// as taken from the input (Windows-1252); WriteAxz (AxzWriter.h) reduces them to the SWIFT
// character set and never changes the model.

struct CAxzAddress {
    std::string postCode;
    std::string town;
    std::string country;
    std::vector<std::string> lines;   // at most two
    bool IsEmpty() const { return town.empty() && country.empty(); }
};

// The creditor's bank: a BIC, or a clearing member id, or name and address.
struct CAxzAgent {
    std::string bic;
    std::string clearingSystem;   // e.g. "DEBLZ", "USPID"
    std::string memberId;
    std::string name;
    CAxzAddress address;
    bool IsEmpty() const { return bic.empty() && memberId.empty() && name.empty() && address.IsEmpty(); }
};

// An amount in thousandths of its currency unit with the decimals the currency has.
struct CAxzAmount {
    std::int64_t thousandths = 0;
    int decimals = 2;
    std::string currency;
};

struct CAxzInstruction {
    std::string code;   // HOLD, CHQB, PHOB, TELB
    std::string text;   // InstrInf, may be empty
};

struct CAxzTransaction {
    int sourceNumber = 0;              // number of the payment in its input file
    std::string instructionId;         // InstrId; empty: none
    CAxzAmount amount;
    std::string transferCurrency;      // set: Euro-equivalent payment, amount in EUR
    CAxzAgent creditorAgent;
    std::string creditorName;
    CAxzAddress creditorAddress;
    std::string creditorIban;
    std::string creditorOtherId;       // an account that is no IBAN
    std::vector<CAxzInstruction> creditorAgentInstructions;   // at most two
    std::string debtorAgentInstruction;
    std::string remittance;
};

struct CAxzBlock {
    std::string pmtInfId;
    std::string serviceLevel;          // "URGP", "NURG" or empty
    std::string priority;              // "HIGH" or empty
    std::string categoryPurpose;       // "CORT", "INTC" or empty
    std::string executionDate;         // YYYY-MM-DD
    std::string debtorIban;
    std::string debtorCurrency;
    std::string debtorBic;             // empty: NOTPROVIDED
    std::string chargeBearer;          // SHAR, DEBT, CRED
    std::string chargesIban;           // empty: no separate charges account
    std::string chargesCurrency;
    std::vector<CAxzTransaction> transactions;
};

struct CAxzDocument {
    std::string msgId;
    std::string creationTime;          // YYYY-MM-DDTHH:MM:SS
    std::string initiatingParty;
    std::string debtorName;
    CAxzAddress debtorAddress;
    std::vector<CAxzBlock> blocks;

    int TransactionCount() const;
};

// The control sum of transactions as ISO defines it for mixed currencies: the plain sum of the
// numbers, with as many decimals as the most precise amount, at least two.
std::string ControlSumText(const std::vector<const CAxzTransaction*>& transactions);
// "1500000", "2000.00", "1.250": the amount with exactly its currency's decimals.
std::string AmountText(const CAxzAmount& amount);
