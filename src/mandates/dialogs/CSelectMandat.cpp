#include "mandates/dialogs/CSelectMandat.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "sepa/SepaModel.h"
#include "widgets/DialogSupport.h"
#include "widgets/QtText.h"

CSelectMandat::CSelectMandat(const MandateList& mandates, const CSepaTrans& transaction, QWidget* parent)
    : QDialog(parent)
{
    const QString account =
        QStringLiteral(" (%1/%2) und Gläubiger-Id '%3'")
            .arg(ToQt(transaction.bic), ToQt(transaction.iban), ToQt(transaction.Debit().creditor->id));
    setWindowTitle(QStringLiteral("SEPA Mandat wählen zu") + account);
    noneMessage_ = QStringLiteral("Keine Mandate zur Kontoverbindung") + account + QStringLiteral(" vorhanden!");

    list = new QTreeWidget(this);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setHeaderLabels({QStringLiteral("Zahlungspflichtiger"), QStringLiteral("BIC"), QStringLiteral("IBAN"),
                           QStringLiteral("Mandatsreferenz"), QStringLiteral("Signaturdatum"),
                           QStringLiteral("Wiederkehrend")});
    const int widths[] = {150, 90, 150, 130, 70, 100};
    for (std::size_t i = 0; i < mandates.size(); ++i) {
        const Mandate& mandate = mandates[i];
        if (mandate.CreditorId() != transaction.Debit().creditor->id || mandate.Bic() != transaction.bic ||
            mandate.Iban() != transaction.iban)
            continue;
        auto* row = new QTreeWidgetItem(list, {ToQt(mandate.Name()), ToQt(mandate.Bic()), ToQt(mandate.Iban()),
                                              ToQt(mandate.Reference()), ToQt(mandate.Date()),
                                              mandate.recurring ? QStringLiteral("Ja") : QStringLiteral("Nein")});
        row->setData(0, Qt::UserRole, static_cast<int>(i));
    }
    int allColumns = 0;
    for (int column = 0; column < 6; ++column) {
        list->resizeColumnToContents(column);   // no BIC, IBAN or date cut off
        list->setColumnWidth(column, std::max(widths[column], list->columnWidth(column) + 8));
        allColumns += list->columnWidth(column);
    }
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
    connect(list, &QTreeWidget::itemDoubleClicked, this, &CSelectMandat::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addWidget(NewDialogButtons(this));
    // Wide enough for every column, so no column hides behind the scroll bar.
    resize(std::max(720, allColumns + 40), 260);
}

bool CSelectMandat::IsEmpty() const
{
    return list->topLevelItemCount() == 0;
}

void CSelectMandat::accept()
{
    QTreeWidgetItem* row = list->currentItem();
    if (row == nullptr)
        return;
    chosenMandate_ = row->data(0, Qt::UserRole).toInt();
    QDialog::accept();
}
