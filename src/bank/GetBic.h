#pragma once
#include <functional>
#include <string>

class CBankOverrides;
class IProgress;
class IRunInteraction;

// The BIC to use for an account: the one the user stored for the bank code (overrides), else
// the derived one, else the answer of the BIC dialog (empty when left empty or cancelled, or
// when there is no interaction to ask). Before the dialog shows, a progress display the caller
// passes is destroyed and set to null, so the modal dialog never sits behind it. What the dialog
// stored for the bank code is taken into overrides, for the next account of the bank.
std::string GetBic(const std::string& bankCode, const std::string& account, IProgress*& progressWindow,
                   CBankOverrides& overrides, IRunInteraction* interaction);
// The same with the derivation left to the caller: derive fills derivedBic (GetBicAndIban keeps
// the derived IBAN for itself).
std::string GetBic(const std::string& bankCode, const std::string& account, IProgress*& progressWindow,
                   CBankOverrides& overrides, IRunInteraction* interaction, const std::function<void()>& derive,
                   const std::string& derivedBic);
// The stored or derived BIC without anybody to ask: empty when there is neither.
std::string StoredOrDerivedBic(const std::string& bankCode, const CBankOverrides& overrides,
                               const std::function<void()>& derive, const std::string& derivedBic);
