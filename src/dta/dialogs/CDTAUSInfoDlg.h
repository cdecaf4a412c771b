#pragma once
#include <vector>

#include <QDialog>

#include "dta/DtaInfo.h"

class CDtausPhy;
class QComboBox;
class QLabel;

// "Informationen zur DTAUS-Datei": one logical file of a DTAUS file at a time. Shows, changes
// nothing.
class CDTAUSInfoDlg : public QDialog {
    Q_OBJECT
public:
    CDTAUSInfoDlg(const QString& path, const CDtausPhy& reader, BankNameLookup bankNameOf, QWidget* parent);

    // Label texts by control: file, count text, type, sender, bank code/account, bank,
    // reference, order count, amount total, account total, bank code total.
    QComboBox* logicalFile;
    QLabel* file;
    QLabel* countText;
    QLabel* kind;
    QLabel* senderName;
    QLabel* bankAccount;
    QLabel* bankName;
    QLabel* reference;
    QLabel* orderCount;
    QLabel* amountTotal;
    QLabel* accountTotal;
    QLabel* bankCodeTotal;

private:
    void Fill(int logical);

    const CDtausPhy& reader_;
    BankNameLookup bankName_;
    // The value labels in the order of DtausInfoRows.
    std::vector<QLabel*> values_;
};
