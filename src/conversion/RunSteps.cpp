/*
 * Drives the progress display of one run phase and derives the BIC and IBAN of an account.
 * CRunProgress counts every step, and it shows a window only for more than 100 orders. Cancelling
 * needs a confirmation asked through the interaction. RunContext::AccountBankIds lends that window
 * to the BIC lookup and records accounts whose check digits failed.
 */
#include "conversion/RunSteps.h"

#include <cstdio>

#include "bank/GetIban.h"
#include "bank/IbanResult.h"
#include "ui/IRunInteraction.h"

CRunProgress::CRunProgress(IRunInteraction& interaction, std::int64_t orderTotal)
    : interaction_(interaction), orderTotal_(orderTotal)
{
}

void CRunProgress::Open(const char* caption)
{
    // The window and position are cleared before any early return. This makes each phase count
    // from zero, and Step never uses a window from an earlier phase.
    window_ = nullptr;
    position_ = 0;
    if (orderTotal_ <= 100)
        return;
    IProgress* window = interaction_.Progress();
    // When no display is offered or it cannot be created, the phase runs without one, and Step
    // just counts.
    if (window == nullptr || !window->Create())
        return;
    window->SetCaption(caption);
    window->SetRange(orderTotal_);
    window->SetPosition(0);
    window_ = window;
}

void CRunProgress::Close()
{
    if (window_ != nullptr)
        window_->Destroy();
    window_ = nullptr;
}

bool CRunProgress::Step(std::optional<std::size_t> fileCount)
{
    // The position advances even without a window, so a window opened later starts from a correct
    // count.
    ++position_;
    if (window_ == nullptr)
        return true;
    // shownFileCount_ starts at the largest size_t, so the first count given is always shown.
    // After that, the status is rewritten only when the count changes.
    if (fileCount && *fileCount != shownFileCount_) {
        shownFileCount_ = *fileCount;
        char status[64];
        std::snprintf(status, sizeof status, "Zu erzeugende SEPA-Dateien: %u", static_cast<unsigned>(shownFileCount_));
        window_->SetStatus(status);
    }
    window_->SetPosition(position_);
    // Pressing cancel alone does not stop the run. Only a Yes to the question returns false, and
    // No carries on.
    return !(window_->CheckCancel() &&
             interaction_.Ask("Wollen Sie die Verarbeitung abbrechen?", Buttons::YesNo) == Answer::Yes);
}

BankIds RunContext::AccountBankIds(const std::string& bankCode, const std::string& account, const std::string& holder,
                                   bool withProgress, bool bicLeftOut)
{
    // none is a named null pointer, so both arms of the conditional are lvalues, as the reference
    // from Window() is.
    IProgress* none = nullptr;
    BankIds ids;
    int derivation = 0;
    IRunInteraction* asked = bicLeftOut ? nullptr : &interaction;   // nobody is asked for a BIC not written
    GetBicAndIban(bankCode, account, withProgress ? progress.Window() : none, bankOverrides, asked, ids.bic, ids.iban,
                  &derivation);
    // An account is recorded only when its check failed but an IBAN was still derived.
    // CFailedAccountChecks keeps each bank code and account once.
    if (derivation == IbanResult::kAccountInvalid && !ids.iban.empty())
        failedAccountChecks.Add(bankCode, account, ids.iban, holder);
    return ids;
}
