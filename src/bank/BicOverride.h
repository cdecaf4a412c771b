#pragma once
#include <string>

#include "bank/OverrideResult.h"

class CBankOverrides;

// Reading the BIC dialog's fields: the bank code check always, the BIC check only when not
// determining ("Ermitteln" reads the fields without judging the BIC).
OverrideResult CheckBicEntry(const std::string& bankCode, const std::string& bic, bool determining);

// What "Ermitteln" shows: the directory BIC as the dialog displays it ("<n.a.>" for an unknown
// bank code) and the BIC stored for the bank code (empty when none).
struct BicOverrideView {
    std::string directoryBic;
    std::string storedBic;
};
BicOverrideView DetermineBicOverride(const std::string& bankCode, const CBankOverrides& overrides);

// The OK handler: checks, then stores an entered BIC that differs from the directory's (an
// eight-character BIC with "XXX" appended) or removes the stored one, in the settings file and
// in overrides. Nothing is written when overrides have no settings file.
OverrideResult StoreBicOverride(const std::string& bankCode, const std::string& bic, CBankOverrides& overrides);
