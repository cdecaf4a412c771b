#pragma once
#include <string>

#include "bank/OverrideResult.h"

class CBankOverrides;
class IRunInteraction;

// Reading the IBAN dialog's fields. The questions "Bankleitzahl ist unbekannt. Dennoch
// verwenden?" and "Kontonummernprüfung für dieses Konto ist fehlgeschlagen! Dennoch
// verwenden?" go to interaction (Yes/No); "Nein" refuses. The IBAN is judged only when not
// determining.
OverrideResult CheckIbanEntry(const std::string& bankCode, const std::string& account, const std::string& iban,
                              bool determining, IRunInteraction& interaction);

// What "Ermitteln" shows: the stored IBAN and its "_BIC" flag, and the IBAN the program
// derives with the stored values ignored.
struct IbanOverrideView {
    std::string storedIban;
    bool bicFromIban = false;
    std::string determinedIban;
};
IbanOverrideView DetermineIbanOverride(const std::string& bankCode, const std::string& account,
                                       const CBankOverrides& overrides);

// The OK handler: checks, then stores an entered IBAN that differs from the derived one (with
// "1" under the "_BIC" key when bicFromIban) or removes both keys, in the settings file and in
// overrides. Nothing is written when overrides have no settings file.
OverrideResult StoreIbanOverride(const std::string& bankCode, const std::string& account, const std::string& iban,
                                 bool bicFromIban, CBankOverrides& overrides, IRunInteraction& interaction);
