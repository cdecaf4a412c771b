#pragma once
#include <string>

class CBankOverrides;
class IProgress;
class IRunInteraction;

// The IBAN to use for an account; always a German IBAN. An IBAN the user stored for the account
// (overrides; pass CBankOverrides() to ignore stored ones) wins, and its "_BIC" flag makes bic
// the BIC of the bank code inside that IBAN. Otherwise the derived IBAN, or the standard one
// when the derivation gives none; bic becomes the derived BIC, or stays as passed in when the
// derivation gives none.
// derivation (when given) receives the IbanResult code of the derivation, or -1 when a stored IBAN
// was taken.
std::string GetIban(const std::string& bankCode, const std::string& account, std::string& bic,
                    const CBankOverrides& overrides, int* derivation = nullptr);

// GetBic and then GetIban with that BIC, as one call: the same two results, but the account is
// derived once instead of twice.
void GetBicAndIban(const std::string& bankCode, const std::string& account, IProgress*& progressWindow,
                   CBankOverrides& overrides, IRunInteraction* interaction, std::string& bic, std::string& iban,
                   int* derivation = nullptr);

// GetBic (with nobody to ask for a missing BIC) followed by GetIban, from one derivation instead
// of two: returns the IBAN and sets bic
// to what that pair of calls gives. derivation, when given, receives the derivation itself.
struct IbanDerivation {
    int result = 0;           // an IbanResult code
    std::string iban, bic;    // as derived, stored values ignored
    std::string status;
};
std::string GetIbanAndBic(const std::string& bankCode, const std::string& account, std::string& bic,
                          const CBankOverrides& overrides, IbanDerivation* derivation = nullptr);

// The settings-file key of an account's stored IBAN: left-filled with "0" to ten digits.
std::string IbanOverrideKey(const std::string& account);
