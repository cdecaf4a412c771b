#pragma once
#include <cstdint>
#include <string>

class BlzInfoIBAN;

// Runs the account's check-digit method and the Bundesbank IBAN rule `rule` (rule number × 100
// + version, taken from the entry the input bank code found) and writes BIC and IBAN.
// entry is the current directory entry (the successor's when one replaced it), bankCode its
// code as text, lead the account's digits before the last seven. Returns the result code of
// ComputeIbanBic before the missing-BIC adjustment; status receives the last status text set.
int ApplyIbanRule(int rule, const BlzInfoIBAN& entry, const std::string& bankCode, std::string& bicOut,
                  const std::string& account, std::string& ibanOut, const std::string& inputBankCode,
                  bool replacedBySuccessor, std::uint64_t lead, std::string& status);
