#include "bank/dialogs/CIBanDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "bank/IbanOverride.h"
#include "settings/BankOverrides.h"
#include "widgets/CHvEdit.h"
#include "widgets/DialogSupport.h"
#include "widgets/Prompter.h"
#include "widgets/PrompterQuestions.h"
#include "widgets/QtText.h"

CIBanDlg::CIBanDlg(const std::string& settingsPath, IPrompter& prompter, QWidget* parent)
    : QDialog(parent), settingsPath_(settingsPath), prompter_(prompter)
{
    setWindowTitle(QStringLiteral("IBAN Erfassung"));
    auto* text = new QLabel(QStringLiteral(
        "Das Programm ermittelt aus BLZ und Kontonummer immer eine formal gültige deutsche IBAN. Sollte die IBAN "
        "Berechnung dennoch zu einem ungültigen Ergebnis führen, können Sie hier eine IBAN hinterlegen."), this);
    text->setWordWrap(true);
    bankCode = new CHvEdit(this);
    bankCode->SetFilter(QStringLiteral("0123456789"), 8);
    account = new CHvEdit(this);
    account->SetFilter(QStringLiteral("0123456789"), 10);
    iban = new CHvEdit(this);
    iban->SetFilter(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), 22, true);
    determinedIban = new QLineEdit(this);
    determinedIban->setReadOnly(true);
    auto* note = new QLabel(QStringLiteral(
        "Falls sich der Bankleitzahlanteil der erfassten IBAN von der obigen Bankleitzahl unterscheidet, können "
        "Sie die Option aktivieren, um die zur IBAN gehörende BIC zu verwenden."), this);
    note->setWordWrap(true);
    bicFromIban = new QCheckBox(QStringLiteral("BIC aus erfasster IBAN ermitteln"), this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Bankleitzahl:"), bankCode);
    form->addRow(QStringLiteral("Kontonummer:"), account);
    form->addRow(QStringLiteral("IBAN:"), iban);
    form->addRow(QStringLiteral("IBAN ermittelt:"), determinedIban);
    QDialogButtonBox* buttons = NewDialogButtons(this, QStringLiteral("Ermitteln"), &determineButton);
    connect(determineButton, &QPushButton::clicked, this, &CIBanDlg::Determine);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(bicFromIban);
    layout->addWidget(buttons);
    setMinimumWidth(460);
}

void CIBanDlg::Refuse(const std::string& message, int focusControl)
{
    if (!message.empty())
        prompter_.Message(this, ToQt(message), Buttons::Ok);
    if (QWidget* control = ControlOf(focusControl, {{kControlBankCode, bankCode},
                                                     {kControlBicOrAccount, account},
                                                     {kControlIban, iban}}))
        control->setFocus();
}

void CIBanDlg::Determine()
{
    const std::string code = FromQt(bankCode->text()), number = FromQt(account->text());
    PrompterQuestions questions(this, prompter_);
    OverrideResult check = CheckIbanEntry(code, number, FromQt(iban->text()), true, questions);
    if (!check.accepted) {
        Refuse(check.message, check.focusControl);
        return;
    }
    IbanOverrideView view = DetermineIbanOverride(code, number, CBankOverrides::Read(settingsPath_));
    bicFromIban->setChecked(false);
    if (!view.storedIban.empty()) {
        iban->setText(ToQt(view.storedIban));
        bicFromIban->setChecked(view.bicFromIban);
    }
    determinedIban->setText(ToQt(view.determinedIban));
}

void CIBanDlg::accept()
{
    PrompterQuestions questions(this, prompter_);
    CBankOverrides overrides = CBankOverrides::Read(settingsPath_);
    OverrideResult result = StoreIbanOverride(FromQt(bankCode->text()), FromQt(account->text()),
                                              FromQt(iban->text()), bicFromIban->isChecked(), overrides, questions);
    if (!result.accepted) {
        Refuse(result.message, result.focusControl);
        return;
    }
    if (!result.written)
        prompter_.Message(this, QStringLiteral("Die Einstellungsdatei konnte nicht geschrieben werden."), Buttons::Ok);
    QDialog::accept();
}
