#include "dta/dialogs/CDTAZVInfoDlg.h"

#include <map>
#include <vector>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "dta/CDtazv.h"
#include "dta/ShortDate.h"
#include "dta/dialogs/InfoSupport.h"
#include "platform/Locale.h"
#include "widgets/DialogSupport.h"
#include "widgets/QtText.h"

namespace {

QTableWidgetItem* ReadOnlyCell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// The count per destination in the order they first occur in the file.
QString CountsText(const std::vector<DtazvPaymentLine>& lines)
{
    std::vector<std::string> order;
    std::map<std::string, int> counts;
    for (const DtazvPaymentLine& line : lines)
        if (counts[line.destination]++ == 0)
            order.push_back(line.destination);
    QStringList parts;
    for (const std::string& destination : order)
        parts.push_back(QStringLiteral("%1: %2").arg(ToQt(destination)).arg(counts[destination]));
    return parts.join(QStringLiteral(", "));
}

}  // namespace

CDTAZVInfoDlg::CDTAZVInfoDlg(const QString& path, const CDtazv& reader, const BankNameLookup& bankNameOf,
                             const std::vector<DtazvPaymentLine>& lines, QWidget* parent)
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

    // Per payment: where it goes in a conversion to 3.7 and later, and why not where refused.
    destinationCounts = NewValueLabel(CountsText(lines), this);
    form->addRow(QStringLiteral("Zahlungen (Format 3.7 und später)"), destinationCounts);
    payments = new QTableWidget(static_cast<int>(lines.size()), kPaymentColumns, this);
    payments->setHorizontalHeaderLabels({QStringLiteral("Nr."), QStringLiteral("Empfänger"), QStringLiteral("Betrag"),
                                         QStringLiteral("Ziel"), QStringLiteral("Grund")});
    payments->verticalHeader()->setVisible(false);
    payments->setSelectionBehavior(QAbstractItemView::SelectRows);
    payments->setWordWrap(true);
    for (int row = 0; row < payments->rowCount(); ++row) {
        const DtazvPaymentLine& line = lines[static_cast<std::size_t>(row)];
        QTableWidgetItem* number = ReadOnlyCell(QString::number(line.number));
        number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        payments->setItem(row, kNumber, number);
        payments->setItem(row, kPayee, ReadOnlyCell(ToQt(line.name)));
        QTableWidgetItem* amount = ReadOnlyCell(ToQt(line.amount));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        payments->setItem(row, kAmount, amount);
        payments->setItem(row, kDestination, ReadOnlyCell(ToQt(line.destination)));
        QTableWidgetItem* reason = ReadOnlyCell(ToQt(line.reason));
        reason->setToolTip(ToQt(line.reason));
        payments->setItem(row, kReason, reason);
    }
    payments->resizeColumnsToContents();
    payments->setColumnWidth(kReason, qMin(payments->columnWidth(kReason), fontMetrics().horizontalAdvance(QString(60, QChar('x')))));
    payments->horizontalHeader()->setStretchLastSection(true);
    payments->resizeRowsToContents();
    payments->setVisible(!lines.empty());

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(payments, 1);
    layout->addWidget(NewDialogButtons(this));
    setMinimumWidth(460);
    if (!lines.empty()) {
        int width = 40;
        for (int column = 0; column < kPaymentColumns; ++column)
            width += payments->columnWidth(column);
        resize(qMin(width, 1100), 560);
    }
}
