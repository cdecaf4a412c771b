#pragma once
#include <string>

#include <QDialog>

#include "bank/ImportedBankData.h"
#include "dta/DateTime.h"

class IPrompter;
class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;

// "Bankdaten laden": takes a Bundesbank bank code file (text or CSV), shows what it changes
// against the data in use and stores it with "Übernehmen" in one step. "Abbrechen" and a bad file
// change nothing; "Eingebaute Bankdaten verwenden" removes a stored import. After a change the
// directory of the process is built anew from the data then in use.
class CBankDataImportDlg : public QDialog {
    Q_OBJECT
public:
    enum class Outcome { Unchanged, Stored, BuiltIn };

    CBankDataImportDlg(IPrompter& prompter, std::string settingsFilePath, const DateTime& today,
                       QWidget* parent = nullptr);

    // The file dialog, then LoadFile; false when cancelled or the file is bad.
    bool ChooseFile();
    // Reads the file and shows its changes; a bad file is told (line and field) and the file
    // shown before stays.
    bool LoadFile(const QString& path);

    Outcome Result() const { return outcome_; }
    bool HasFile() const { return loaded_; }

    QLabel* inUse;
    QLabel* source;
    QLabel* summary;
    QListWidget* changes;
    QLabel* warning;
    QDateEdit* validUntil;
    QPushButton* chooseButton;
    QPushButton* downloadButton;
    QPushButton* builtInButton;
    QPushButton* storeButton;

public slots:
    // "Übernehmen": asks first when ImportObjection has something to say.
    void accept() override;

private:
    void UseBuiltIn();
    void OpenDownloadPage();
    void ShowInUse();
    void ShowPrepared();
    DateTime ChosenValidUntil() const;

    IPrompter& prompter_;
    std::string settingsFilePath_;
    DateTime today_;
    PreparedBankData prepared_;
    bool loaded_ = false;
    Outcome outcome_ = Outcome::Unchanged;
};

// Where the Bundesbank offers its bank code file for download.
extern const char kBankDataDownloadPage[];

// "Bankdaten laden…" of the About box and the start-up question: the file dialog first, then the
// import dialog over the settings file of the process. True when the bank data in use changed.
bool RunBankDataImport(IPrompter& prompter, QWidget* parent, const DateTime& today);
