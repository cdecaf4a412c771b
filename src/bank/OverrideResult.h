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
