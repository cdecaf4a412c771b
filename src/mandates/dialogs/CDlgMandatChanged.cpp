#include "mandates/dialogs/CDlgMandatChanged.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "mandates/MandateEdit.h"
#include "widgets/CHvEdit.h"
#include "widgets/DialogSupport.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"

namespace {

CHvEdit* NewEdit(const char* allowed, const std::string& text, QWidget* parent)
{
    auto* edit = new CHvEdit(parent);
    edit->SetFilter(QString::fromLatin1(allowed), 35);
    edit->setText(ToQt(text));
    return edit;
}

}  // namespace

CDlgMandatChanged::CDlgMandatChanged(CSepaTrans& transaction, IPrompter& prompter, QWidget* parent)
    : QDialog(parent), transaction_(transaction), prompter_(prompter)
{
    setWindowTitle(QStringLiteral("Mandatsänderung"));
    const AmendmentEntry entry = AmendmentOf(transaction);
    referenceChanged = new QCheckBox(QStringLiteral("Änderung der Mandatsreferenz"), this);
    oldMandateId = NewEdit(kAmendmentInputChars, entry.oldMandateId, this);
    oldCreditorId = NewEdit(kAmendmentInputChars, entry.oldCreditorId, this);
    oldCreditorName = NewEdit(kCreditorNameInputChars, entry.oldCreditorName, this);
    ibanChanged = new QCheckBox(QStringLiteral("IBAN Änderung des Zahlungspflichtigen (nur beim gleichen Institut)."),
                                this);
    oldDebtorIban = NewEdit(kBicInputChars, entry.oldDebtorIban, this);
    otherBank = new QCheckBox(QStringLiteral("Kontoverbindung bei einem anderen Institut."), this);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(referenceChanged, oldMandateId);
    form->addRow(QStringLiteral("Originale Gläubigeridentifikation:"), oldCreditorId);
    form->addRow(QStringLiteral("Originaler Gläubigername:"), oldCreditorName);
    layout->addLayout(form);
    layout->addWidget(ibanChanged);
    layout->addWidget(oldDebtorIban);
    layout->addWidget(otherBank);
    layout->addWidget(NewDialogButtons(this));

    referenceChanged->setChecked(entry.referenceChanged);
    oldMandateId->setEnabled(entry.referenceChanged);
    ibanChanged->setChecked(entry.ibanChanged);
    otherBank->setEnabled(!entry.ibanChanged);
    oldDebtorIban->setEnabled(entry.ibanChanged);
    otherBank->setChecked(entry.otherBank);
    ibanChanged->setEnabled(!entry.otherBank);
    connect(referenceChanged, &QCheckBox::toggled, oldMandateId, &QWidget::setEnabled);
    connect(ibanChanged, &QCheckBox::toggled, this, &CDlgMandatChanged::IbanToggled);
    connect(otherBank, &QCheckBox::toggled, this, &CDlgMandatChanged::OtherBankToggled);
}

void CDlgMandatChanged::IbanToggled(bool checked)
{
    oldDebtorIban->setEnabled(checked);
    if (checked)
        otherBank->setChecked(false);
    otherBank->setEnabled(!checked);
}

void CDlgMandatChanged::OtherBankToggled(bool checked)
{
    if (checked) {
        ibanChanged->setChecked(false);
        oldDebtorIban->setEnabled(false);
    }
    ibanChanged->setEnabled(!checked);
}

void CDlgMandatChanged::accept()
{
    AmendmentEntry entry;
    entry.referenceChanged = referenceChanged->isChecked();
    entry.oldMandateId = FromQt(oldMandateId->text());
    entry.oldCreditorId = FromQt(oldCreditorId->text());
    entry.oldCreditorName = FromQt(oldCreditorName->text());
    entry.ibanChanged = ibanChanged->isChecked();
    entry.oldDebtorIban = FromQt(oldDebtorIban->text());
    entry.otherBank = otherBank->isChecked();
    EditCheck check = CheckAmendmentEntry(entry);
    if (!check.accepted) {
        prompter_.Message(this, ToQt(check.message), Buttons::Ok);
        if (QWidget* control = ControlOf(check.focusControl, {{kEditBic, oldMandateId},
                                                               {kEditIban, oldCreditorId},
                                                               {kEditReference, oldCreditorName},
                                                               {kEditOldIban, oldDebtorIban}}))
            control->setFocus();
        return;
    }
    SaveAmendmentEntry(transaction_, entry);
    QDialog::accept();
}
