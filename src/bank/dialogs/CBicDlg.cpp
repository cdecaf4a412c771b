#include "bank/dialogs/CBicDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "bank/BicOverride.h"
#include "bank/BlzInfo.h"
#include "settings/BankOverrides.h"
#include "widgets/CHvEdit.h"
#include "widgets/DialogSupport.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"

CBicDlg::CBicDlg(const std::string& settingsPath, const std::string& presetBankCode, IPrompter& prompter,
                 QWidget* parent)
    : QDialog(parent), settingsPath_(settingsPath), prompter_(prompter)
{
    setWindowTitle(QStringLiteral("BIC-Erfassung"));
    auto* text = new QLabel(
        QStringLiteral("Hier haben Sie die Möglichkeit, für Bankleitzahlen eine aktuelle BIC zu hinterlegen."), this);
    text->setWordWrap(true);
    bankCode = new CHvEdit(this);
    bankCode->SetFilter(QStringLiteral("0123456789"), 8);
    bic = new CHvEdit(this);
    bic->SetFilter(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), 11, true);
    directoryBic = new QLineEdit(this);
    directoryBic->setReadOnly(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Bankleitzahl:"), bankCode);
    form->addRow(QStringLiteral("BIC:"), bic);
    form->addRow(QStringLiteral("hinterlegte BIC:"), directoryBic);
    QDialogButtonBox* buttons = NewDialogButtons(this, QStringLiteral("Ermitteln"), &determineButton);
    connect(determineButton, &QPushButton::clicked, this, &CBicDlg::Determine);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(380);

    bankCode->setText(ToQt(presetBankCode));
    if (presetBankCode.size() == 8) {
        const BlzInfoIBAN* entry = LookupBank(presetBankCode);
        directoryBic->setText(entry != nullptr ? ToQt(std::string(entry->bics[0])) : QStringLiteral("<n.a.>"));
        BicOverrideView view = DetermineBicOverride(presetBankCode, CBankOverrides::Read(settingsPath_));
        if (!view.storedBic.empty())
            bic->setText(ToQt(view.storedBic));
    }
}

std::string CBicDlg::Bic() const
{
    return FromQt(bic->text());
}

void CBicDlg::Refuse(const std::string& message, int focusControl)
{
    if (!message.empty())
        prompter_.Message(this, ToQt(message), Buttons::Ok);
    if (QWidget* control = ControlOf(focusControl, {{kControlBankCode, bankCode}, {kControlBicOrAccount, bic}}))
        control->setFocus();
}

void CBicDlg::Determine()
{
    const std::string code = FromQt(bankCode->text());
    OverrideResult check = CheckBicEntry(code, Bic(), true);
    if (!check.accepted) {
        Refuse(check.message, check.focusControl);
        return;
    }
    BicOverrideView view = DetermineBicOverride(code, CBankOverrides::Read(settingsPath_));
    directoryBic->setText(ToQt(view.directoryBic));
    if (!view.storedBic.empty())
        bic->setText(ToQt(view.storedBic));
}

void CBicDlg::accept()
{
    CBankOverrides overrides = CBankOverrides::Read(settingsPath_);
    OverrideResult result = StoreBicOverride(FromQt(bankCode->text()), Bic(), overrides);
    if (!result.accepted) {
        Refuse(result.message, result.focusControl);
        return;
    }
    if (!result.written)
        prompter_.Message(this, QStringLiteral("Die Einstellungsdatei konnte nicht geschrieben werden."), Buttons::Ok);
    QDialog::accept();
}
