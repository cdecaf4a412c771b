/*
 * Asks for the creditor identifier of one ordering party, showing the party's name and a preset
 * value in an upper-case field of at most 35 characters. OK runs the entry through
 * CheckCreditorIdEntry. If the check fails, its message is shown, focus returns to the field and
 * the dialog stays open. A caller therefore reads CreditorId after an accepted exec only when the
 * entry passed the check.
 */
#include "conversion/dialogs/CDlgAGId.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "conversion/CreditorIdEntry.h"
#include "widgets/CHvEdit.h"
#include "widgets/DialogSupport.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"

CDlgAGId::CDlgAGId(const std::string& party, const std::string& preset, IPrompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter)
{
    setWindowTitle(QStringLiteral("SEPA-Gläubiger-Identifikationsnummer"));
    auto* text = new QLabel(QStringLiteral(
        "Für SEPA-Lastschriften wird pro Auftraggeber eine Gläubiger-Identifikationsnummer benötigt, die Sie in "
        "Deutschland bei der Bundesbank beantragen können. Bitte geben Sie die zum Auftraggeber der "
        "Lastschriften gehörende Identifikation an."), this);
    text->setWordWrap(true);
    orderingParty = new QLabel(ToQt(party), this);
    creditorId = new CHvEdit(this);
    // Only upper case: the check below names any other character.
    creditorId->SetFilter(QString(), 35, true);
    creditorId->setText(ToQt(preset));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Auftraggeber:"), orderingParty);
    form->addRow(QStringLiteral("Gläubiger-ID:"), creditorId);
    auto* stored = new QLabel(QStringLiteral("Die Daten werden für spätere Wiederverwendung gespeichert."), this);
    QDialogButtonBox* buttons = NewDialogButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(form);
    layout->addWidget(stored);
    layout->addWidget(buttons);
    setMinimumWidth(460);
}

std::string CDlgAGId::CreditorId() const
{
    // Reads the field as it stands, so the value counts as confirmed only after exec has returned
    // with OK.
    return FromQt(creditorId->text());
}

void CDlgAGId::accept()
{
    std::string message;
    // Returning without QDialog::accept keeps exec running, so a rejected identifier can never
    // come back through OK; the user can still leave with Cancel.
    if (!CheckCreditorIdEntry(CreditorId(), message)) {
        prompter_.Message(this, ToQt(message), Buttons::Ok);
        creditorId->setFocus();
        return;
    }
    QDialog::accept();
}
