#pragma once
#include <QDialog>

#include "dta/DateTime.h"

class IPrompter;
class QCheckBox;
class QLabel;
class QPushButton;

// "Info über Orbelin": version, source and validity of the bank data in use, "Bankdaten laden…"
// (with a prompter to ask through) and the switch for the online update at start-up
// (SETTINGS/UPDATE), stored when the box is left with OK.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr, IPrompter* prompter = nullptr, const DateTime& today = DateTime());
    QCheckBox* UpdateOff() const { return updateOff_; }
    QPushButton* LoadBankDataButton() const { return loadBankData_; }

    void accept() override;

private:
    void ShowBankData();
    void LoadBankData();

    IPrompter* prompter_;
    DateTime today_;
    QLabel* bankData_;
    QLabel* valid_;
    QPushButton* loadBankData_;
    QCheckBox* updateOff_;
};

// "Haftungsausschluss": shown at every start; accepted with OK, declined with "Applikation
// beenden" or by closing the window.
class CDlghaft : public QDialog {
    Q_OBJECT
public:
    explicit CDlghaft(QWidget* parent = nullptr);
    QString Text() const;

private:
    class QTextBrowser* text_;
};
