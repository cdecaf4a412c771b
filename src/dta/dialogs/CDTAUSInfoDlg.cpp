#include "dta/dialogs/CDTAUSInfoDlg.h"

#include <utility>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dta/CDtausPhy.h"
#include "dta/dialogs/InfoSupport.h"
#include "widgets/DialogSupport.h"
#include "widgets/QtText.h"

CDTAUSInfoDlg::CDTAUSInfoDlg(const QString& path, const CDtausPhy& reader, BankNameLookup bankNameOf,
                             QWidget* parent)
    : QDialog(parent), reader_(reader), bankName_(std::move(bankNameOf))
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
                           &accountTotal, &bankCodeTotal}) {
        *label = NewValueLabel(QString(), this);
        values_.push_back(*label);
    }

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Datei"), file);
    auto* choice = new QHBoxLayout;
    choice->addWidget(logicalFile);
    choice->addWidget(countText);
    choice->addStretch();
    form->addRow(QStringLiteral("Logische Datei"), choice);
    const std::vector<std::string>& labels = DtausInfoLabels();
    for (std::size_t i = 0; i < labels.size() && i < values_.size(); ++i)
        form->addRow(ToQt(labels[i]), values_[i]);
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
    const std::vector<DtaInfoRow> rows = DtausInfoRows(shown, bankName_);
    for (std::size_t i = 0; i < rows.size() && i < values_.size(); ++i)
        values_[i]->setText(ToQt(rows[i].value));
}
