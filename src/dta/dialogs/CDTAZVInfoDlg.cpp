#include "dta/dialogs/CDTAZVInfoDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/QtText.h"
#include "bank/FormatAmount.h"
#include "dta/CDtazv.h"
#include "dta/ShortDate.h"
#include "dta/dialogs/InfoSupport.h"
#include "ui/dialogs/DialogSupport.h"
#include "platform/Locale.h"

CDTAZVInfoDlg::CDTAZVInfoDlg(const QString& path, const CDtazv& reader, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Informationen zur DTAZV-Datei"));
    const LocaleFormat& locale = UserLocaleFormat();
    auto date = [&](const DateTime& value) {
        return ToQt(FormatShortDate(value, locale.shortDatePattern, locale.dateSeparator));
    };
    file = NewValueLabel(path, this);
    creationDate = NewValueLabel(date(reader.creationDate), this);
    executionDate = NewValueLabel(date(reader.executionDate), this);
    senderName = NewValueLabel(ToQt(reader.senderName), this);
    bankCustomer = NewValueLabel(ToQt(reader.bankCode + "  " + reader.customerNumber), this);
    bankName = NewValueLabel(BankNameText(reader.bankCode), this);
    orderCount = NewValueLabel(QString::number(reader.orderCount), this);
    amountTotal = NewValueLabel(ToQt(FormatAmount(reader.amountTotal)), this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Datei"), file);
    form->addRow(QStringLiteral("Erstellungsdatum"), creationDate);
    form->addRow(QStringLiteral("Ausführungsdatum"), executionDate);
    form->addRow(QStringLiteral("Auftraggeber"), senderName);
    form->addRow(QStringLiteral("BLZ/Kundennummer"), bankCustomer);
    form->addRow(QStringLiteral("Bank"), bankName);
    form->addRow(QStringLiteral("Anzahl Zahlungen"), orderCount);
    form->addRow(QStringLiteral("Kontrollsumme Z-Satz (ganze Einheiten)"), amountTotal);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(NewDialogButtons(this));
    setMinimumWidth(460);
}
