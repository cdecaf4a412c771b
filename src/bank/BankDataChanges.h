#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "bank/BankDataFile.h"

// What a bank code file changes against the data in use, for the person to see before it is stored.
struct BankCodeChange {
    std::string bankCode;
    std::string name;     // short name in the file (in the data in use for a code the file lacks)
    std::string before;   // BIC(s) or method in use; empty for an added code
    std::string after;    // BIC(s) or method of the file; for a deleted code its successor (may be empty)
};

struct BankDataChanges {
    std::size_t banksInUse = 0;
    std::size_t banksInFile = 0;
    std::vector<BankCodeChange> added;            // after: the BIC
    std::vector<BankCodeChange> deleted;          // newly marked for deletion, or missing from the file
    std::vector<BankCodeChange> bicsChanged;      // BICs, comma-separated
    std::vector<BankCodeChange> methodsChanged;   // check-digit method codes
    std::vector<std::string> standardRuleCodes;   // new bank codes given the standard IBAN rule

    bool Empty() const;
    // "3.612 Bankleitzahlen (bisher 3.547): 20 neu, 68 gelöscht, 5 BIC geändert, 2 Prüfziffermethoden geändert"
    std::string Summary() const;
    // One German line per change, grouped by kind, each kind headed by its count: the list to scroll.
    std::vector<std::string> Lines() const;
    // The warning about new bank codes that got the standard IBAN rule; empty when there are none.
    std::string StandardRuleWarning() const;
};

// inUse and file.entries in ascending order of bank code.
BankDataChanges CompareBankData(const std::vector<BankDataEntry>& inUse, const BankDataSet& file);

// "3.612"
std::string ThousandsText(std::size_t number);
