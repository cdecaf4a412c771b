/*
 * Shows the MissingTownEntry records of an AddressDataRequest in one table, one row per entry in
 * the same order. Payment, payee, amount, street and the file's town line are read-only; postcode,
 * town and country can be edited. A delegate limits their lengths and turns the country to
 * capitals as it is typed. OK first commits any open editor. It refuses while a country fails
 * IsIsoCountry, asks for confirmation while towns are empty, and only then writes the trimmed
 * values back into the request by row index, so the write-back depends on the rows keeping their
 * order.
 */
#include "conversion/dialogs/CDlgAddressData.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "conversion/ForeignPayment.h"
#include "ui/AddressDataRequest.h"
#include "widgets/DialogSupport.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"

namespace {

// The lengths the foreign-payment document takes: postcode 16, town 35, country two letters.
class CAddressDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The default editor is a QLineEdit for text cells; any other editor is returned without
        // limits.
        auto* edit = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
        if (edit == nullptr)
            return edit;
        switch (index.column()) {
        case CDlgAddressData::kPostCode:
            edit->setMaxLength(16);
            break;
        case CDlgAddressData::kTown:
            edit->setMaxLength(35);
            break;
        case CDlgAddressData::kCountry:
            edit->setMaxLength(2);
            // textEdited fires only on user input, not on the setText inside, so this does not
            // recurse. The cursor is saved because setText would move it to the end; typing "u"
            // then "s" gives "US" with the cursor after the S.
            connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
                const int cursor = edit->cursorPosition();
                edit->setText(text.toUpper());
                edit->setCursorPosition(cursor);
            });
            break;
        default:
            break;
        }
        return edit;
    }
};

// Clearing ItemIsEditable matters because the table opens an editor on any trigger, which would
// otherwise apply to the informational columns too.
QTableWidgetItem* Cell(const QString& text, bool editable)
{
    auto* item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// A cell that was never set reads as empty, and trimming makes a town of blanks count as missing
// in RowsWithoutTown.
QString CellText(const QTableWidget& table, int row, int column)
{
    const QTableWidgetItem* item = table.item(row, column);
    return item == nullptr ? QString() : item->text().trimmed();
}

}  // namespace

CDlgAddressData::CDlgAddressData(AddressDataRequest& request, IPrompter& prompter, QWidget* parent)
    : QDialog(parent), request_(request), prompter_(prompter)
{
    setWindowTitle(QStringLiteral("Anschriften für Auslandszahlungen"));
    auto* text = new QLabel(QStringLiteral(
        "Seit November 2026 nehmen die Banken Auslandszahlungen nur mit Ort und Land des Empfängers an. "
        "Bei den folgenden Empfängern ist der Ort aus der Anschrift der Datei nicht abzulesen. Bitte ergänzen "
        "Sie PLZ und Ort und berichtigen Sie, wo nötig, das Land (zwei Buchstaben, z. B. US). Zahlungen ohne "
        "Ort werden nicht umgewandelt."), this);
    text->setWordWrap(true);

    // Row i shows request.entries[i]; accept relies on this mapping when it writes the values
    // back.
    table = new QTableWidget(static_cast<int>(request.entries.size()), kColumnCount, this);
    table->setHorizontalHeaderLabels({QStringLiteral("Zahlung"), QStringLiteral("Empfänger"), QStringLiteral("Betrag"),
                                      QStringLiteral("Straße"), QStringLiteral("Ortszeile der Datei"),
                                      QStringLiteral("PLZ"), QStringLiteral("Ort"), QStringLiteral("Land")});
    table->setItemDelegate(new CAddressDelegate(table));
    table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    table->verticalHeader()->setVisible(false);
    for (int row = 0; row < table->rowCount(); ++row) {
        const MissingTownEntry& entry = request.entries[static_cast<std::size_t>(row)];
        QTableWidgetItem* payment =
            Cell(QStringLiteral("%1, Nr. %2").arg(QFileInfo(ToQt(entry.file)).fileName()).arg(entry.number), false);
        payment->setToolTip(ToQt(entry.file));
        table->setItem(row, kPayment, payment);
        table->setItem(row, kPayee, Cell(ToQt(entry.name), false));
        QTableWidgetItem* amount = Cell(ToQt(entry.amount), false);
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, kAmount, amount);
        table->setItem(row, kStreet, Cell(ToQt(entry.street), false));
        table->setItem(row, kTownLine, Cell(ToQt(entry.townLine), false));
        table->setItem(row, kPostCode, Cell(ToQt(entry.postCode), true));
        table->setItem(row, kTown, Cell(ToQt(entry.town), true));
        table->setItem(row, kCountry, Cell(ToQt(entry.country), true));
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(false);
    // Editable columns that start empty would be sized to their header alone, so town gets at
    // least twenty 'M' widths and postcode at least eight digits.
    table->setColumnWidth(kTown, qMax(table->columnWidth(kTown), fontMetrics().horizontalAdvance(QString(20, QChar('M')))));
    table->setColumnWidth(kPostCode, qMax(table->columnWidth(kPostCode), fontMetrics().horizontalAdvance(QString(8, QChar('0')))));
    table->resizeRowsToContents();
    // The town is what every listed payee lacks, so editing starts there.
    if (table->rowCount() > 0)
        table->setCurrentCell(0, kTown);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(table, 1);
    layout->addWidget(NewDialogButtons(this));
    int width = 0;
    for (int column = 0; column < kColumnCount; ++column)
        width += table->columnWidth(column);
    // The window takes the summed column widths plus 60 for margins, capped at 1200. Columns
    // totalling 900 give a width of 960, and 1500 gives 1200.
    resize(qMin(width + 60, 1200), 360);
}

int CDlgAddressData::RowWithBadCountry() const
{
    // The cell is put in capitals before the check, the same way accept stores it, so a lower-case
    // "us" passes. Only the first failing row is returned.
    for (int row = 0; row < table->rowCount(); ++row)
        if (!IsIsoCountry(FromQt(CellText(*table, row, kCountry).toUpper())))
            return row;
    return -1;
}

int CDlgAddressData::RowsWithoutTown() const
{
    int count = 0;
    for (int row = 0; row < table->rowCount(); ++row)
        count += CellText(*table, row, kTown).isEmpty() ? 1 : 0;
    return count;
}

void CDlgAddressData::EditCell(int row, int column)
{
    table->setCurrentCell(row, column);
    table->setFocus();
}

void CDlgAddressData::accept()
{
    // An open editor hands its text to the table first.
    table->setCurrentItem(nullptr);
    // A bad country blocks OK with no way to override it, and it is checked before any question
    // about missing towns is asked.
    if (const int row = RowWithBadCountry(); row >= 0) {
        prompter_.Message(this,
                          QStringLiteral("%1: \"%2\" ist kein Ländercode nach ISO 3166. Bitte geben Sie das Land "
                                         "mit zwei Buchstaben an (z. B. US, CH, GB).")
                              .arg(CellText(*table, row, kPayee), CellText(*table, row, kCountry)),
                          Buttons::Ok);
        EditCell(row, kCountry);
        return;
    }
    if (const int missing = RowsWithoutTown(); missing > 0) {
        const QString question =
            missing == 1 ? QStringLiteral("Für einen Empfänger ist kein Ort angegeben; seine Zahlung wird nicht "
                                          "umgewandelt. Trotzdem fortfahren?")
                         : QStringLiteral("Für %1 Empfänger ist kein Ort angegeben; ihre Zahlungen werden nicht "
                                          "umgewandelt. Trotzdem fortfahren?")
                               .arg(missing);
        // Any answer but Yes keeps the dialog open with the cursor on the first row that has no
        // town.
        if (prompter_.Message(this, question, Buttons::YesNo) != Answer::Yes) {
            for (int row = 0; row < table->rowCount(); ++row)
                if (CellText(*table, row, kTown).isEmpty()) {
                    EditCell(row, kTown);
                    break;
                }
            return;
        }
    }
    // Rows without a town are written back with an empty town; the dialog text tells the user that
    // such payments are not converted.
    for (int row = 0; row < table->rowCount(); ++row) {
        MissingTownEntry& entry = request_.entries[static_cast<std::size_t>(row)];
        entry.postCode = FromQt(CellText(*table, row, kPostCode));
        entry.town = FromQt(CellText(*table, row, kTown));
        entry.country = FromQt(CellText(*table, row, kCountry).toUpper());
    }
    QDialog::accept();
}
