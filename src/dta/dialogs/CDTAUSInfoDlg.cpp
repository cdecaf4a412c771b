#include "dta/dialogs/CDTAUSInfoDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/QtText.h"
#include "bank/FormatAmount.h"
#include "dta/CDtausPhy.h"
#include "dta/dialogs/InfoSupport.h"
#include "ui/dialogs/DialogSupport.h"

CDTAUSInfoDlg::CDTAUSInfoDlg(const QString& path, const CDtausPhy& reader, QWidget* parent)
    : QDialog(parent), reader_(reader)
{
    setWindowTitle(QStringLiteral("Informationen zur DTAUS-Datei"));
    file = NewValueLabel(path, this);
    logicalFile = new QComboBox(this);
    const int count = static_cast<int>(reader.logicalFiles.GetSize());
    for (int i = 1; i <= count; ++i)
        logicalFile->addItem(QString::number(i));
    logicalFile->setEnabled(count > 1);
    countText = new QLabel(QStringLiteral("von %1 logischen Dateien").arg(count), this);
    for (QLabel** label : {&kind, &senderName, &bankAccount, &bankName, &reference, &orderCount, &amountTotal,
                           &accountTotal, &bankCodeTotal})
        *label = NewValueLabel(QString(), this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Datei"), file);
    auto* choice = new QHBoxLayout;
    choice->addWidget(logicalFile);
    choice->addWidget(countText);
    choice->addStretch();
    form->addRow(QStringLiteral("Logische Datei"), choice);
    form->addRow(QStringLiteral("Typ"), kind);
    form->addRow(QStringLiteral("Auftraggeber"), senderName);
    form->addRow(QStringLiteral("BLZ/Konto"), bankAccount);
    form->addRow(QStringLiteral("Bank"), bankName);
    form->addRow(QStringLiteral("Referenz"), reference);
    form->addRow(QStringLiteral("Anzahl Transaktionen"), orderCount);
    form->addRow(QStringLiteral("Summe der Beträge"), amountTotal);
    form->addRow(QStringLiteral("Summe Kontonummern"), accountTotal);
    form->addRow(QStringLiteral("Summe Bankleitzahlen"), bankCodeTotal);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(NewDialogButtons(this));
    setMinimumWidth(460);

    connect(logicalFile, &QComboBox::currentIndexChanged, this,
            [this](int index) { Fill(logicalFile->itemText(index).toInt() - 1); });
    if (count > 0) {
        logicalFile->setCurrentIndex(0);
        Fill(0);
    }
}

void CDTAUSInfoDlg::Fill(int logical)
{
    if (logical < 0 || logical >= static_cast<int>(reader_.logicalFiles.GetSize()))
        return;
    const CDtausLog& shown = *reader_.logicalFiles[static_cast<std::size_t>(logical)];
    kind->setText(!shown.kind.empty() && shown.kind[0] == 'G' ? QStringLiteral("Überweisungen")
                                                            : QStringLiteral("Lastschriften"));
    senderName->setText(ToQt(shown.senderName));
    bankAccount->setText(ToQt(shown.bankCode + "  " + shown.account));
    bankName->setText(BankNameText(shown.bankCode));
    reference->setText(shown.reference.empty() ? QStringLiteral("<Keine>") : ToQt(shown.reference));
    orderCount->setText(QString::number(shown.orderCount));
    amountTotal->setText(ToQt(FormatAmount(shown.amountTotal)));
    accountTotal->setText(ToQt(shown.accountTotal));
    bankCodeTotal->setText(ToQt(shown.bankCodeTotal));
}
