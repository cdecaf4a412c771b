#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bank/BankDataFile.h"

// The bank data the check compares the German IBANs and BICs of a file with: the data in use, or
// a Bundesbank file given for the check alone (nothing is imported).
class CBankFacts {
public:
    struct Bank {
        std::string bankCode;
        std::string methodCode;
        std::vector<std::string> bics;
        std::string successorCode;   // empty unless marked for deletion ("00000000": none named)
    };

    // The data in use (the process directory).
    CBankFacts();
    // The entries of a file; source names it in messages ("blz_2026_03_02.txt").
    CBankFacts(std::vector<BankDataEntry> entries, std::string source);

    std::optional<Bank> Find(std::string_view bankCode) const;
    // "den Bankdaten gültig bis 03.09.2023" or "den Bankdaten aus blz.txt"
    const std::string& Source() const { return source_; }

private:
    std::shared_ptr<const std::vector<BankDataEntry>> entries_;   // null: the process directory
    std::string source_;
};

// The warnings about one account given by IBAN, with the BIC beside it (may be empty): an unknown
// or deleted bank code, an account failing its check-digit method, a BIC that is none of the
// bank code's. Only German IBANs are looked at.
std::vector<std::string> BankWarnings(const CBankFacts& facts, std::string_view iban, std::string_view bic);
