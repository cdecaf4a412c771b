#pragma once

// What ComputeIbanBic answers. Callers compare with these names; the numbers are the ones
// users and support staff know from the listings, so they never change.
namespace IbanResult {
constexpr int kFormed = 0;              // IBAN from the account number as passed in
constexpr int kAccountChanged = 1;      // IBAN from an account the method or the rule changed
constexpr int kBankCodeInvalid = 10;    // malformed bank code, or not in the directory
constexpr int kAccountInvalid = 11;     // check-digit method failed; the IBAN is formed anyway
constexpr int kAccountExcluded = 12;    // the IBAN rule excludes the account; no IBAN
constexpr int kSuccessorUsed = 13;      // bank code replaced by the successor of a withdrawn one
constexpr int kNoSuccessor = 14;        // withdrawn bank code without successor, otherwise 0 or 1
constexpr int kBankCodeReplaced = 15;   // bank code replaced by the IBAN rule
constexpr int kNoBic = 23;              // 10 or less would result, but the bank has no BIC
constexpr int kAccountMalformed = 40;   // empty, over ten characters, or not only digits
constexpr int kNotPermitted = 50;       // the IBAN rule does not allow derivation
}  // namespace IbanResult

// Status texts of the derivation, one per call (the last one set wins).
namespace IbanStatus {
inline constexpr const char* kValid = "Kontonummer gültig";
inline constexpr const char* kInvalid = "Kontonummer ungültig";
inline constexpr const char* kExcluded = "Kontonummer ausgeschlossen";
inline constexpr const char* kDonationValid = "Spendenkontonummer gültig";
inline constexpr const char* kPseudoReplaced = "Pseudokontonummer ersetzt";
inline constexpr const char* kReplaced = "Kontonummer ersetzt";
inline constexpr const char* kAdjusted = "Kontonummer angepasst!";
inline constexpr const char* kAccepted = "Kontonummer akzeptiert";
inline constexpr const char* kNotCheckable = "Kontonummer nicht prüfbar.";
inline constexpr const char* kNotPermitted = "IBAN Ermittlung nicht zugelassen";
}  // namespace IbanStatus
