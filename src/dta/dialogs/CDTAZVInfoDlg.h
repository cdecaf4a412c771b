#pragma once
#include <vector>

#include <QDialog>

#include "dta/DtaInfo.h"

class CDtazv;
class QLabel;
class QTableWidget;

// "Informationen zur DTAZV-Datei": what a DTAZV file holds and where each payment goes (the caller
// sorts them, see DtazvPaymentLine). Shows, changes nothing.
class CDTAZVInfoDlg : public QDialog {
    Q_OBJECT
public:
    enum PaymentColumn { kNumber, kPayee, kAmount, kDestination, kReason, kPaymentColumns };

    CDTAZVInfoDlg(const QString& path, const CDtazv& reader, const BankNameLookup& bankNameOf,
                  const std::vector<DtazvPaymentLine>& payments, QWidget* parent);

    QLabel* file;
    QLabel* creationDate;
    QLabel* executionDate;
    QLabel* senderName;
    QLabel* bankCustomer;
    QLabel* bankName;
    QLabel* orderCount;
    QLabel* amountTotal;
    // How many payments go where ("SEPA: 6, Auslandszahlung AXZ: 3, abgelehnt: 1").
    QLabel* destinationCounts;
    QTableWidget* payments;
};
