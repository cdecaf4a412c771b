#pragma once
#include <string>

// Outcome of the checks and writes of the BIC and IBAN dialogs' OK handlers.
struct OverrideResult {
    bool accepted = false;     // false: refused, the dialog stays open
    std::string message;       // German text to show; empty when a question was answered "Nein"
    int focusControl = 0;      // the control the dialog puts the focus back on
    bool written = true;       // false: the settings file could not be written
    bool stored = false;       // true: a value was stored; false: the keys were removed
};

// Control numbers of the two dialogs, where a refusal puts the focus.
constexpr int kControlBankCode = 1010;
constexpr int kControlBicOrAccount = 1011;
constexpr int kControlIban = 1012;

inline OverrideResult Refused(const std::string& message, int focusControl)
{
    OverrideResult result;
    result.message = message;
    result.focusControl = focusControl;
    return result;
}

inline OverrideResult Accepted()
{
    OverrideResult result;
    result.accepted = true;
    return result;
}

// Both dialogs want eight digits not starting with "0"; their field takes digits only, so
// anything else counts as a wrong bank code too.
inline bool IsOverrideBankCode(const std::string& bankCode)
{
    return bankCode.size() == 8 && bankCode[0] != '0' &&
           bankCode.find_first_not_of("0123456789") == std::string::npos;
}

inline constexpr const char* kBankCodeMessage = "Bitte geben Sie eine 8-stellige Bankleitzahl an!";
