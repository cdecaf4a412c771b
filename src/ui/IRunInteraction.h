#pragma once
#include <optional>
#include <string>

#include "ui/IProgress.h"

struct AddressDataRequest;
struct MandateDataRequest;

// Buttons of a message box and the answer given.
enum class Buttons { Ok, YesNo, OkCancel, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

// What the core needs from a person. The desktop app answers with dialogs, the command line
// with options and stored settings, tests with a script. Message box captions are "Orbelin".
class IRunInteraction {
public:
    virtual ~IRunInteraction() = default;
    // BIC dialog for a bank code; nullopt = cancelled, an empty text = left empty.
    virtual std::optional<std::string> AskBic(const std::string& bankCode,
                                              const std::string& account) = 0;
    // Creditor identifier dialog; nullopt = cancelled.
    virtual std::optional<std::string> AskCreditorId(const std::string& party,
                                                     const std::string& preset) = 0;
    // Mandate data dialog over all debits of a run; false = cancelled.
    virtual bool EditMandateData(MandateDataRequest& request) = 0;
    // The towns of all payees of foreign payments that lack one, asked in one list; false =
    // cancelled or nobody to ask (those payments stay refused).
    virtual bool EditAddressData(AddressDataRequest& request)
    {
        (void)request;
        return false;
    }
    virtual Answer Ask(const std::string& text, Buttons buttons) = 0;
    virtual void Show(const std::string& text) = 0;
    // The progress display for long phases; null when there is none.
    virtual IProgress* Progress() = 0;
};
