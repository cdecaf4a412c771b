#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dta/DateTime.h"
#include "ui/IRunInteraction.h"

class CProgressDlg;
class IPrompter;
class QWidget;

// The desktop's answers to what the core asks: message boxes through the prompter, the progress
// window for long phases, the data dialogs for BIC, creditor identifier and mandate data.
class CQtRunInteraction : public IRunInteraction {
public:
    CQtRunInteraction(QWidget* window, IPrompter& prompter);
    ~CQtRunInteraction() override;

    std::optional<std::string> AskBic(const std::string& bankCode, const std::string& account) override;
    std::optional<std::string> AskCreditorId(const std::string& party, const std::string& preset) override;
    bool EditMandateData(MandateDataRequest& request) override;
    bool EditAddressData(AddressDataRequest& request) override;
    Answer Ask(const std::string& text, Buttons buttons) override;
    void Show(const std::string& text) override;
    IProgress* Progress() override;

    // The texts Show gave since the last TakeShown, for the list after a run.
    std::vector<std::string> TakeShown() { return std::exchange(shown_, {}); }

    CProgressDlg* ProgressDialog() const { return progress_.get(); }
    // The moment a signature date must not lie after; the system clock when not set.
    void SetClock(std::function<DateTime()> clock) { clock_ = std::move(clock); }

private:
    QWidget* window_;
    IPrompter& prompter_;
    std::unique_ptr<CProgressDlg> progress_;
    std::function<DateTime()> clock_;
    std::vector<std::string> shown_;
};
