#pragma once
#include <string>

// The check a confirmed creditor identifier must pass: letters A–Z and digits only, then the
// structure and check digits. false: message holds the German reason.
bool CheckCreditorIdEntry(const std::string& creditorId, std::string& message);
