#pragma once
#include <string>

#include <QDialog>

class CHvEdit;
class IPrompter;
class QLabel;

// "SEPA Gläubiger Identifikation": the creditor identifier of one ordering party, asked once
// per party in a direct-debit run.
class CDlgAGId : public QDialog {
    Q_OBJECT
public:
    CDlgAGId(const std::string& orderingParty, const std::string& creditorId, IPrompter& prompter,
             QWidget* parent);

    // The identifier as confirmed with OK.
    std::string CreditorId() const;

    QLabel* orderingParty;
    CHvEdit* creditorId;

public slots:
    void accept() override;

private:
    IPrompter& prompter_;
};
