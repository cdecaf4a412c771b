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
    setWindowTitle(QStringLiteral("Informationen zur DTAZV-Datei"));
    const LocaleFormat& locale = UserLocaleFormat();
    const std::vector<DtaInfoRow> rows = DtazvInfoRows(reader, bankNameOf, [&](const DateTime& value) {
        return FormatShortDate(value, locale.shortDatePattern, locale.dateSeparator);
    });
    file = NewValueLabel(path, this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Datei"), file);
    // The fixed rows have labels of their own; then the sums per currency and the trailer's figure.
    QLabel** named[] = {&creationDate, &executionDate, &senderName, &bankCustomer, &bankName, &orderCount};
    amountTotal = nullptr;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        QLabel* label = NewValueLabel(ToQt(rows[row].value), this);
        if (row < std::size(named))
            *named[row] = label;
        form->addRow(ToQt(rows[row].label), label);
        amountTotal = label;   // the last row: the Z-record's figure
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(NewDialogButtons(this));
    setMinimumWidth(460);
}
