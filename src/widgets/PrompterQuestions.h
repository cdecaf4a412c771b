#pragma once
#include "ui/IRunInteraction.h"

class IPrompter;
class QWidget;

// Lets core checks that ask Yes/No questions put them to the person in front of a dialog.
// Only questions and messages: the data dialogs are not reached from here.
class PrompterQuestions : public IRunInteraction {
public:
    PrompterQuestions(QWidget* window, IPrompter& prompter) : window_(window), prompter_(prompter) {}

    std::optional<std::string> AskBic(const std::string&, const std::string&) override { return std::nullopt; }
    std::optional<std::string> AskCreditorId(const std::string&, const std::string&) override { return std::nullopt; }
    bool EditMandateData(MandateDataRequest&) override { return false; }
    Answer Ask(const std::string& text, Buttons buttons) override;
    void Show(const std::string& text) override;
    IProgress* Progress() override { return nullptr; }

private:
    QWidget* window_;
    IPrompter& prompter_;
};
