#pragma once
#include <QDialog>

#include "dta/DtaInfo.h"

class CDtazv;
class QLabel;

// "Informationen zur DTAZV-Datei": what a DTAZV file holds. Shows, changes nothing.
class CDTAZVInfoDlg : public QDialog {
    Q_OBJECT
public:
    CDTAZVInfoDlg(const QString& path, const CDtazv& reader, const BankNameLookup& bankNameOf, QWidget* parent);

    QLabel* file;
    QLabel* creationDate;
    QLabel* executionDate;
    QLabel* senderName;
    QLabel* bankCustomer;
    QLabel* bankName;
    QLabel* orderCount;
    QLabel* amountTotal;
};
