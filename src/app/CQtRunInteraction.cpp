#include "app/CQtRunInteraction.h"

#include <QDialog>

#include "app/CProgressDlg.h"
#include "bank/dialogs/CBicDlg.h"
#include "conversion/dialogs/CDlgAGId.h"
#include "conversion/dialogs/CDlgAddressData.h"
#include "mandates/dialogs/CDlgMandatsData.h"
#include "settings/SettingsLocation.h"
#include "ui/AddressDataRequest.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"

CQtRunInteraction::CQtRunInteraction(QWidget* window, IPrompter& prompter)
    : window_(window), prompter_(prompter), progress_(std::make_unique<CProgressDlg>(window))
{
}

CQtRunInteraction::~CQtRunInteraction() = default;

std::optional<std::string> CQtRunInteraction::AskBic(const std::string& bankCode, const std::string&)
{
    CBicDlg dialog(SettingsFilePath(), bankCode, prompter_, window_);
    if (prompter_.Exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.Bic();
}

std::optional<std::string> CQtRunInteraction::AskCreditorId(const std::string& party, const std::string& preset)
{
    CDlgAGId dialog(party, preset, prompter_, window_);
    if (prompter_.Exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.CreditorId();
}

bool CQtRunInteraction::EditMandateData(MandateDataRequest& request)
{
    CDlgMandatsData dialog(request, prompter_, window_, clock_ ? clock_() : DateTime::Now());
    return prompter_.Exec(dialog) == QDialog::Accepted;
}

bool CQtRunInteraction::EditAddressData(AddressDataRequest& request)
{
    CDlgAddressData dialog(request, prompter_, window_);
    if (prompter_.Exec(dialog) == QDialog::Accepted)
        return true;
    const std::size_t count = request.entries.size();
    Show(count == 1 ? std::string("Der Ort des Empfängers wurde nicht ergänzt: seine Auslandszahlung wird nicht "
                                  "umgewandelt.")
                    : "Die Orte der Empfänger wurden nicht ergänzt: " + std::to_string(count) +
                          " Auslandszahlungen werden nicht umgewandelt.");
    return false;
}

Answer CQtRunInteraction::Ask(const std::string& text, Buttons buttons)
{
    return prompter_.Message(window_, ToQt(text), buttons);
}

void CQtRunInteraction::Show(const std::string& text)
{
    shown_.push_back(text);
    prompter_.Message(window_, ToQt(text), Buttons::Ok);
}

IProgress* CQtRunInteraction::Progress()
{
    return progress_.get();
}
