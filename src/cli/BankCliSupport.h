#pragma once
#include <string>

#include "ui/IRunInteraction.h"

// The command line has no person to ask: the BIC dialog is answered with nothing, the Yes/No
// questions with --yes (otherwise "Nein"); every question and message goes to stderr.
class CliBankInteraction : public IRunInteraction {
public:
    explicit CliBankInteraction(bool answerYes) : answerYes_(answerYes) {}
    std::optional<std::string> AskBic(const std::string& bankCode, const std::string& account) override;
    std::optional<std::string> AskCreditorId(const std::string& party, const std::string& preset) override;
    bool EditMandateData(MandateDataRequest& request) override;
    Answer Ask(const std::string& text, Buttons buttons) override;
    void Show(const std::string& text) override;
    IProgress* Progress() override { return nullptr; }

private:
    bool answerYes_;
};

// The settings file the bank-data commands use: the --settings option when given, otherwise
// the program's settings file.
std::string BankSettingsPath(const std::string& option);

// The message printed when a settings write failed.
inline constexpr const char* kSettingsWriteFailed = "Die Einstellungsdatei konnte nicht geschrieben werden.";
