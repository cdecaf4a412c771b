#include "dta/dialogs/CDTAZVInfoDlg.h"

#include <vector>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "dta/CDtazv.h"
#include "dta/ShortDate.h"
#include "dta/dialogs/InfoSupport.h"
#include "platform/Locale.h"
#include "widgets/DialogSupport.h"
#include "widgets/QtText.h"

CDTAZVInfoDlg::CDTAZVInfoDlg(const QString& path, const CDtazv& reader, const BankNameLookup& bankNameOf,
                             QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Informationen zur DTAZV Datei"));
    const LocaleFormat& locale = UserLocaleFormat();
    const std::vector<DtaInfoRow> rows = DtazvInfoRows(reader, bankNameOf, [&](const DateTime& value) {
        return FormatShortDate(value, locale.shortDatePattern, locale.dateSeparator);
    });
    file = NewValueLabel(path, this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Datei"), file);
    std::size_t row = 0;
    for (QLabel** label : {&creationDate, &executionDate, &senderName, &bankCustomer, &bankName, &orderCount,
                           &amountTotal}) {
        *label = NewValueLabel(row < rows.size() ? ToQt(rows[row].value) : QString(), this);
        form->addRow(row < rows.size() ? ToQt(rows[row].label) : QString(), *label);
        ++row;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(NewDialogButtons(this));
    setMinimumWidth(460);
}
