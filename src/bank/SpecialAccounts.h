#pragma once
#include <cstdint>
#include <optional>
#include <string>

// Account and bank-code substitutions of the Bundesbank IBAN rules. Accounts are decimal
// texts; leading zeros are ignored wherever a number is looked up.

// Replaces a donation, pseudo or special account of the tables that belong to a rule value
// (400, 600, 700, 1100, 1500/1501, 1700, 1800, 2400, 3300, 3400, 3500, 4900/4901, 5100,
// 5400/5401) or to
// one of the bank codes "10050000", "37050198", "37060193" (rule value −1 asks for those only).
// On success writes the replacement into account.
bool ReplaceSpecialAccount(const std::string& bankCode, std::string& account, int ruleValue);

// Rule 0056: a complete IBAN for the bank's special accounts (up to nine significant digits).
std::optional<std::string> LookupSpecialIban(const std::string& account);

// Rule 0053: accounts that moved to 60050101 when the bank codes merged.
bool ReplaceRule53Account(const std::string& bankCode, std::string& account);

// Rule 0005: pseudo account numbers replaced by the real account at the named bank code.
bool ReplacePseudoAccount(const std::string& bankCode, std::string& account);

// Rule 0005 at bank codes whose fourth digit is "8": the account range 998000000–999499999 at
// 110 listed bank codes has no IBAN.
bool IsExcludedRule5Account(const std::string& bankCode, const std::string& account);

// Rules 0031–0035: the bank code that holds the account range of a three-digit lead.
std::string HvbSuccessorCode(std::uint64_t lead, const std::string& bankCode);

// Rule 0030: accounts accepted although their check fails (given without leading zeros).
bool IsRule30AcceptedAccount(const std::string& accountWithoutZeros);

// Rule 0039: the input bank codes that move to 28020050.
bool IsRule39BankCode(const std::string& bankCode);

// Rule 0052: replacement account for the pair (bank code, ten-digit account).
std::optional<std::string> LookupRule52Account(const std::string& bankCode, const std::string& account10);

// The account without leading zeros ("0" and "" both give "").
std::string StripLeadingZeros(const std::string& account);
// The account left-filled with "0" to ten characters; longer accounts stay as they are.
std::string FillAccount10(const std::string& account);
