#pragma once
#include <QDialog>

#include "dta/DateTime.h"

class QPushButton;

// The question at start-up when the bank data in use have expired: "Bankdaten laden…",
// "Trotzdem fortfahren" (the default, also Esc and the close box) or "Beenden". Its result is
// one of the Choice values.
class CBankDataExpiredDlg : public QDialog {
    Q_OBJECT
public:
    enum Choice { GoOn = QDialog::Rejected, Load = 10, Quit = 11 };

    explicit CBankDataExpiredDlg(const DateTime& validUntil, QWidget* parent = nullptr);
    QString Text() const;

private:
    class QLabel* text_;
};

// The question is asked once per validity date of the bank data: the date the user went on with
// is remembered in the settings.
bool BankDataExpiryAcknowledged(const DateTime& validUntil);
void AcknowledgeBankDataExpiry(const DateTime& validUntil);
