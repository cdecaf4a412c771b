/*
 * Lets the user set the three foreign-payment options that the format leaves open. The checkboxes
 * start from the application profile's current values. OK stores all three back into the profile.
 * Because reject is not overridden, Cancel leaves the profile as it was.
 */
#include "conversion/dialogs/CDlgAxzSettings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "settings/AppProfile.h"
#include "widgets/DialogSupport.h"

CDlgAxzSettings::CDlgAxzSettings(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Auslandszahlungen (AXZ)"));
    auto* text = new QLabel(QStringLiteral(
        "Für einige Angaben im Format für Auslandszahlungen gibt es noch keine veröffentlichte Vorgabe der Banken. "
        "Bitte stimmen Sie diese Einstellungen mit Ihrer Bank ab."), this);
    text->setWordWrap(true);
    // The profile is read once, at construction; any change made to it while the dialog is open is
    // not shown.
    const CAppProfile& profile = ApplicationProfile();
    serviceLevelNurg = new QCheckBox(
        QStringLiteral("Normale Auslandszahlungen (Zahlungsart 00) mit Dienstleistungsart NURG kennzeichnen"), this);
    serviceLevelNurg->setChecked(profile.GetAxzNurg());
    urgentAsPriority = new QCheckBox(
        QStringLiteral("Eilige Zahlungen mit Priorität HIGH statt mit Dienstleistungsart URGP kennzeichnen"), this);
    urgentAsPriority->setChecked(profile.GetAxzUrgentPriority());
    chargesAccount = new QCheckBox(QStringLiteral("Ein eigenes Entgeltkonto mitsenden (ChrgsAcct)"), this);
    chargesAccount->setChecked(profile.GetAxzChargesAccount());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(serviceLevelNurg);
    layout->addWidget(urgentAsPriority);
    layout->addWidget(chargesAccount);
    layout->addWidget(NewDialogButtons(this));
    setMinimumWidth(460);
}

// All three values are written together, even the ones that were not changed.
void CDlgAxzSettings::accept()
{
    CAppProfile& profile = ApplicationProfile();
    profile.SetAxzNurg(serviceLevelNurg->isChecked());
    profile.SetAxzUrgentPriority(urgentAsPriority->isChecked());
    profile.SetAxzChargesAccount(chargesAccount->isChecked());
    QDialog::accept();
}
