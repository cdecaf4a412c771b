#pragma once
#include <string>

class IProgress;
class IRunInteraction;

// The BIC to use for an account: the one the user stored for the bank code in the settings
// file (settingsPath; empty: none read), else the derived one, else the answer of the BIC
// dialog (empty when left empty or cancelled, or when there is no interaction to ask). Before
// the dialog shows, a progress display the caller passes is destroyed and set to null, so the
// modal dialog never sits behind it.
std::string GetBic(const std::string& bankCode, const std::string& account, IProgress*& progressWindow,
                   const std::string& settingsPath, IRunInteraction* interaction);
