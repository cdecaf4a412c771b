#include "mandates/dialogs/CDlgMandatsData.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dta/FormatAmount.h"
#include "mandates/MandateEdit.h"
#include "mandates/dialogs/CDlgEditSpaInf.h"
#include "mandates/dialogs/CSelectChanges.h"
#include "sepa/SepaModel.h"
#include "widgets/DialogSupport.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"

namespace {

constexpr int kColumnCount = 11;

QString DateText(const DateTime& date)
{
    return date.IsValid() && date.Year() > 1899 ? QString::fromStdString(date.Format("%d.%m.%Y")) : QString();
}

QStringList RowTexts(const CSepaTrans& debit)
{
    return {ToQt(debit.name),
            ToQt(FormatAmount(debit.amount)),
            ToQt(debit.bic),
            ToQt(debit.iban),
            ToQt(debit.Debit().mandateId),
            DateText(debit.Debit().signatureDate),
            ToQt(SequenceListText(debit.Debit().sequenceType)),
            DateText(debit.Debit().collectionDate),
            ToQt(debit.Debit().creditor->name),
            ToQt(debit.Debit().creditor->iban),
            ToQt(debit.remittanceInfo)};
}

// A row tall enough for what the font draws above and below its line: capital umlauts ("MÜLLER")
// reach above the ascent in some fonts, and the frame of the current item takes its margin.
int RowHeightFor(const QWidget& view)
{
    const QFontMetrics metrics(view.font());
    const QRect ink = metrics.tightBoundingRect(QStringLiteral("ÄÖÜÅÉgjpqy"));
    const int above = std::max(metrics.ascent(), -ink.top());
    const int below = std::max(metrics.descent(), ink.bottom() + 1);
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, &view) + 1;
    return above + below + 2 * margin;
}

// The view's own row heights, never less than RowHeightFor.
class CFontRowDelegate : public QStyledItemDelegate {
public:
    explicit CFontRowDelegate(QWidget& view) : QStyledItemDelegate(&view), view_(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), RowHeightFor(view_)));
        return size;
    }

private:
    QWidget& view_;
};

}  // namespace

CDlgMandatsData::CDlgMandatsData(MandateDataRequest& request, IPrompter& prompter, QWidget* parent,
                                 const DateTime& now)
    : QDialog(parent), request_(request), prompter_(prompter), now_(now), sortColumn_(request.sortColumn)
{
    setWindowTitle(QStringLiteral("SEPA Mandatsdaten"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral(
        "Bitte prüfen Sie IBAN und BIC der Zahlungspflichtigen und ergänzen Sie zu jeder Lastschrift "
        "Mandatsreferenz, Signaturdatum, Verwendung und Fälligkeitsdatum."), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    list = new QTreeWidget(this);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setItemDelegate(new CFontRowDelegate(*list));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setHeaderLabels({QStringLiteral("Zahlungspflichtiger"), QStringLiteral("Betrag"), QStringLiteral("BIC"),
                           QStringLiteral("IBAN"), QStringLiteral("Mandatsreferenz"),
                           QStringLiteral("Signaturdatum"), QStringLiteral("Verwendung"),
                           QStringLiteral("Fälligkeitsdatum"), QStringLiteral("Auftraggeber"),
                           QStringLiteral("Konto"), QStringLiteral("Verwendungszweck")});
    list->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    list->header()->setSectionsClickable(true);
    list->header()->setSortIndicatorShown(false);
    connect(list->header(), &QHeaderView::sectionClicked, this, &CDlgMandatsData::SortBy);
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { Change(); });
    layout->addWidget(list);

    auto* hint = new QLabel(QStringLiteral(
        "Mehrere markierte Aufträge (Strg+A markiert alle) können mit \"Ändern\" gemeinsam angepasst werden."),
        this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    QDialogButtonBox* buttons = NewDialogButtons(this, QStringLiteral("Ändern"), &changeButton);
    connect(changeButton, &QPushButton::clicked, this, &CDlgMandatsData::Change);
    layout->addWidget(buttons);
    resize(1000, 460);
    Fill();
}

void CDlgMandatsData::Fill()
{
    list->clear();
    const std::vector<std::size_t> order = DisplayOrder(request_.transactions, sortColumn_);
    for (std::size_t position : order) {
        auto* row = new QTreeWidgetItem(list, RowTexts(*request_.transactions[position]));
        row->setData(0, Qt::UserRole, static_cast<int>(position) + 1);
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The classic widths at least, wider where a title or an IBAN would be cut off; long names and
    // texts stop at a width that keeps the other columns in view.
    static const int kWidths[kColumnCount] = {150, 60, 90, 150, 130, 60, 100, 60, 130, 130, 130};
    for (int column = 0; column < kColumnCount; ++column) {
        list->resizeColumnToContents(column);   // content and title
        list->setColumnWidth(column, std::max(kWidths[column], std::min(list->columnWidth(column) + 8, 320)));
    }
}

int CDlgMandatsData::RowCount() const
{
    return list->topLevelItemCount();
}

CSepaTrans* CDlgMandatsData::RowTransaction(int row) const
{
    QTreeWidgetItem* item = list->topLevelItem(row);
    int position = item != nullptr ? item->data(0, Qt::UserRole).toInt() - 1 : -1;
    if (position < 0 || position >= static_cast<int>(request_.transactions.size()))
        return nullptr;
    return request_.transactions[static_cast<std::size_t>(position)];
}

void CDlgMandatsData::RefreshRow(int row)
{
    QTreeWidgetItem* item = list->topLevelItem(row);
    CSepaTrans* debit = RowTransaction(row);
    if (item == nullptr || debit == nullptr)
        return;
    const QStringList texts = RowTexts(*debit);
    for (int column = 0; column < kColumnCount; ++column)
        item->setText(column, texts[column]);
}

void CDlgMandatsData::SelectOnly(int row)
{
    list->clearSelection();
    if (QTreeWidgetItem* item = list->topLevelItem(row)) {
        list->setCurrentItem(item);
        item->setSelected(true);
    }
}

void CDlgMandatsData::SortBy(int column)
{
    sortColumn_ = ClickedSortColumn(sortColumn_, column);
    if (!request_.transactions.empty())
        Fill();
}

void CDlgMandatsData::Change()
{
    QList<int> rows;
    for (int row = 0; row < RowCount(); ++row) {
        if (list->topLevelItem(row)->isSelected())
            rows.push_back(row);
    }
    if (rows.isEmpty()) {
        prompter_.Message(this, QStringLiteral("Bitte wählen Sie mindestens einen Auftrag aus!"), Buttons::Ok);
        return;
    }
    if (rows.size() > 1) {
        ChangeSelected(rows);
        return;
    }
    int mark = list->indexOfTopLevelItem(list->currentItem());
    CDlgEditSpaInf editor(*this, mark >= 0 ? mark : rows.front(), this);
    prompter_.Exec(editor);
}

void CDlgMandatsData::ChangeSelected(const QList<int>& rows)
{
    std::vector<CSepaTrans*> selected;
    for (int row : rows)
        if (CSepaTrans* debit = RowTransaction(row))
            selected.push_back(debit);
    CSelectChanges choice(static_cast<int>(rows.size()), request_.firstDate, request_.recurringDate, now_,
                          prompter_, this, ImportedMandateCount(selected));
    if (prompter_.Exec(choice) != QDialog::Accepted)
        return;
    const BulkChange& change = choice.Change();
    int changed = 0;
    int importedKept = 0;
    for (CSepaTrans* debit : selected) {
        if ((change.useIbanAsReference || change.setSignatureDate) && KeepsImportedMandateData(*debit, change))
            ++importedKept;
        if (ApplyBulkChange(*debit, change, request_.firstDate, request_.recurringDate))
            ++changed;
    }
    if (changed == 0 && importedKept == 0)
        return;
    Fill();
    prompter_.Message(this, ToQt(BulkChangeReport(changed, importedKept)), Buttons::Ok);
}

void CDlgMandatsData::accept()
{
    EditCheck check = CheckAllComplete(request_.transactions);
    if (!check.accepted) {
        prompter_.Message(this, ToQt(check.message), Buttons::Ok);
        return;
    }
    QDialog::accept();
}
