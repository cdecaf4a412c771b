#pragma once

#include <QDialog>

class QCheckBox;

// "Auslandszahlungen (AXZ)": the points the foreign-payment format leaves open, stored in the
// application profile with OK and used by every later run unless a run's flags say otherwise.
class CDlgAxzSettings : public QDialog {
    Q_OBJECT
public:
    explicit CDlgAxzSettings(QWidget* parent);

    QCheckBox* serviceLevelNurg;
    QCheckBox* urgentAsPriority;
    QCheckBox* chargesAccount;

public slots:
    void accept() override;
};
