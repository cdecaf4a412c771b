#pragma once
#include <string>

// "DE" + ISO 7064 mod 97-10 check digits + eight-digit bank code + ten-digit account (an
// account of more digits is printed in full). Non-numeric texts count by their leading digits,
// an empty text as 0. Returns true when an IBAN was written.
bool MakeGermanIban(std::string& out, const std::string& bankCode, const std::string& account);
// Same, for callers that have no text at all (null pointers): then false and out untouched.
bool MakeGermanIban(std::string& out, const char* bankCode, const char* account);
