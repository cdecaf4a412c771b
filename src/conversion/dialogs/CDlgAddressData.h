#pragma once
#include <QDialog>

struct AddressDataRequest;
class IPrompter;
class QTableWidget;

// "Anschriften für Auslandszahlungen": every payee of a run's foreign payments whose town the
// address lines do not give, in one table. Postcode, town and country are edited in place; OK
// hands them back into the request, rows left without town stay refused.
class CDlgAddressData : public QDialog {
    Q_OBJECT
public:
    enum Column { kPayment, kPayee, kAmount, kStreet, kTownLine, kPostCode, kTown, kCountry, kColumnCount };

    CDlgAddressData(AddressDataRequest& request, IPrompter& prompter, QWidget* parent);

    QTableWidget* table;

public slots:
    void accept() override;

private:
    // The row whose country is no ISO code, or -1.
    int RowWithBadCountry() const;
    int RowsWithoutTown() const;
    void EditCell(int row, int column);

    AddressDataRequest& request_;
    IPrompter& prompter_;
};
