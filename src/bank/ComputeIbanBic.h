#pragma once
#include <cstdint>
#include <string>

class BlzInfoIBAN;

// Derives IBAN and BIC of a German account from bank code and account number by the bank
// directory, the check-digit method and the Bundesbank IBAN rule. Clears both outputs first;
// returns one of the IbanResult codes. status (when given) receives the last status text set,
// empty when the inputs were rejected before any check.
int ComputeIbanBic(const std::string& bankCode, const std::string& account, std::string& bicOut,
                   std::string& ibanOut, std::string* status = nullptr);

// Replaces entry by the successor of a bank code marked for deletion when the successor
// applies to this account. ibanRule is the rule of the entry the bank code found; lead the
// account's digits before the last seven. Returns the kind of HypoVereinsbank rule (1–5 for
// rules 0031–0035, else 0); replaced tells whether entry changed.
int ResolveSuccessor(const BlzInfoIBAN*& entry, const std::string& bankCode, std::uint64_t lead, int ibanRule,
                     bool& replaced);
