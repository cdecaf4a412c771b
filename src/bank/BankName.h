#pragma once
#include <string>

// The bank's name from the bank directory in UTF-8; empty when the directory does not know the bank
// code or has no name for it.
std::string BankNameOf(const std::string& bankCode);
