#pragma once
#include <cstddef>
#include <string>
#include <cstdint>
#include <utility>
#include <vector>

#include "dta/DateTime.h"
#include "mandates/Mandate.h"

class CSepaTrans;

// Only references made of these characters are matched automatically.
bool IsMandateReferenceChar(char c);

// Copies reference, first-debit sequence code and a past signature date into the transaction
// and marks the mandate as used by it when it was unused. now: the moment the signature date
// must lie before.
void ApplyMandate(Mandate& mandate, CSepaTrans& transaction, const DateTime& now = DateTime::Now());

// Chooses at most one mandate for a debit and applies it. firstRemittanceLine: null unless
// mandates are also matched by the debit's first remittance line. Returns the mandate applied.
Mandate* MatchMandate(CSepaTrans& transaction, MandateList& mandates,
                      const std::string* firstRemittanceLine, const DateTime& now = DateTime::Now());

// The same choice for a whole run: candidates are looked up by BIC, IBAN and creditor
// identifier instead of scanning the list for every debit. Build it after the list is final;
// it holds indexes into the list.
class CMandateIndex {
public:
    explicit CMandateIndex(MandateList& mandates);
    Mandate* Match(CSepaTrans& transaction, const std::string* firstRemittanceLine,
                   const DateTime& now = DateTime::Now());

private:
    // (hash of BIC, IBAN and creditor identifier, list index), sorted: a run with as many
    // mandates as debits keeps 16 bytes per mandate here. Equal hashes are checked field by field.
    MandateList& mandates_;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> entries_;
    std::vector<std::size_t> candidates_;
};
