#pragma once
#include <functional>
#include <string>
#include <vector>

#include <QDialog>
#include <QStringList>

#include "app/CQtRunInteraction.h"
#include "app/FormatBoxes.h"
#include "app/RecentPaths.h"
#include "conversion/CFileList.h"
#include "conversion/RunConversion.h"
#include "dta/DateTime.h"
#include "mandates/Mandate.h"

class IPrompter;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QMenu;
class QMenuBar;
class QRadioButton;
class QTableWidget;
class QTreeWidget;

// The program's one window: the list of DTA files to convert with their counters, the format
// options, the output folder and the buttons that start the conversion and the data dialogs.
// Closing it ends the program; with files in the list only after asking. Esc does not close it.
// It grows with its contents and the font; its place and size are kept between starts. Files
// dropped on it are added as "Hinzufügen" adds them.
class CKestrumDlg : public QDialog {
    Q_OBJECT
public:
    // The controls, named after what they do; tests and the data dialogs reach them here.
    struct Controls {
        QTreeWidget* fileList;
        QPushButton* add;
        QPushButton* remove;
        QPushButton* show;
        QPushButton* info;
        QPushButton* mandateImport;
        QLabel* ordererCount;
        QLabel* bankCount;
        QLabel* accountCount;
        QLabel* orderLabel;
        QLabel* orderTotal;
        QLabel* mandateLabel;
        QLabel* mandateCount;
        QCheckBox* b2b;
        QCheckBox* cor1;
        QCheckBox* firstLine;
        QCheckBox* version24;
        QCheckBox* version25;
        QCheckBox* version27;
        QCheckBox* version3x;
        QCheckBox* version37;
        QRadioButton* finTs;
        QRadioButton* container;
        QRadioButton* standard;
        QCheckBox* batchBooking;
        QCheckBox* collective;
        QCheckBox* ibanOnly;   // the counterparty's BIC left out where the version allows it
        QLineEdit* outputFolder;
        QPushButton* browse;
        QPushButton* convert;
        QPushButton* bic;
        QPushButton* iban;
        QPushButton* quit;
        // After a run: one row per written file (file, payments, sum, order type) and the
        // button that opens the output folder.
        QLabel* resultLabel;
        QTableWidget* resultList;
        QPushButton* openFolder;
    };

    // The menu bar; each entry does what the button of the same purpose does.
    struct Menus {
        QMenuBar* bar;
        QMenu* file;
        QMenu* edit;
        QMenu* bankData;
        QMenu* help;
        QMenu* recent;            // Datei ▸ Zuletzt verwendet
        QAction* add;
        QAction* remove;
        QAction* show;
        QAction* convert;
        QAction* openOutputFolder;
        QAction* quit;
        QAction* mandateImport;
        QAction* creditorIds;
        QAction* chooseOutputFolder;
        // "Einstellungen für Auslandszahlungen…": shown once showForeignPaymentSettings is set.
        QAction* foreignPaymentSettings;
        QAction* loadBankData;
        QAction* bic;
        QAction* iban;
        QAction* manual;
        QAction* about;
    };

    // clock: the local time of runs (a pinned clock makes output reproducible).
    CKestrumDlg(IPrompter& prompter, std::function<DateTime()> clock, QWidget* parent = nullptr);
    ~CKestrumDlg() override;

    const Controls& Ui() const { return ui_; }
    const Menus& Menu() const { return menus_; }
    CFileList& Files() { return files_; }
    MandateList& Mandates() { return mandates_; }
    IRunInteraction& Interaction() { return interaction_; }
    IPrompter& Prompter() { return prompter_; }
    const ConversionResult& LastRun() const { return lastRun_; }

    // The steps after the window is up (update check, disclaimer); run once by the first show.
    // Start-up installs them; without them nothing happens.
    void SetAfterShown(std::function<void()> afterShown) { afterShown_ = std::move(afterShown); }

    // Button handlers, public so that a script can drive them as a click would.
    void AddFiles();
    // Adds files as "Hinzufügen" does (dropped, given on the command line, chosen from the recent
    // ones); folders and paths that are no file are named in one note and not added.
    void AddPaths(const QStringList& paths);
    void RemoveMarked();
    void ShowMarked();
    void ImportMandateFile();
    void ChooseOutputFolder();
    void RunConversionNow();
    void ShowAbout();
    void OpenManual();
    void ShowBicDialog();
    void ShowIbanDialog();
    void LoadBankData();
    // The creditor identifier of each ordering party of the listed direct debits, as a run asks
    // for it; confirmed ones are stored for the next run.
    void EditCreditorIds();
    void ShowForeignPaymentSettings();
    // Opens the output folder in the desktop's file manager.
    void OpenOutputFolder();
    // "Beenden": closes the window once ConfirmQuit agrees.
    void Quit();
    // Asks whether to end the program while files are in the list; true: end it.
    bool ConfirmQuit();
    // The warnings the last run left (what the command line prints), shown after it in a list.
    const QStringList& LastWarnings() const { return lastWarnings_; }

    // The shell's folder chooser as the run and "..." use it; empty when cancelled.
    std::string BrowseForFolder(const std::string& preset);

    // The data dialogs of the areas register here; until one is, the button says it is missing.
    std::function<void(CKestrumDlg&, const CFileEntry&)> showFileInfo;
    std::function<void(CKestrumDlg&)> showBicDialog;
    std::function<void(CKestrumDlg&)> showIbanDialog;
    std::function<void(CKestrumDlg&)> showForeignPaymentSettings;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void BuildControls();
    void BuildMenus(QMenuBar* bar);
    void FillRecentMenu();
    void AddRecentFile(const QString& path);
    void UseRecentFolder(const QString& folder);
    static CRecentPaths RecentFiles();
    static CRecentPaths RecentFolders();
    void ShowWrittenFiles();
    void BoxClicked(FormatBox box);
    void ReadBoxes();
    void WriteBoxes();
    void RefreshList();
    void ShowDirection();
    void ShowCounters();
    // foreignNotes: what writing the foreign-payment documents left to say.
    void ShowRunWarnings(int paymentsToWrite, int paymentsSkipped, const std::vector<std::string>& foreignNotes);
    // The payments of the listed DTAZV files that are no SEPA payments (for AXZ or refused).
    int ForeignPaymentCount() const;
    // Writes the foreign-payment documents after the SEPA run with the stored AXZ settings and
    // adds them to the last run's result; returns the warnings and refusals to show.
    std::vector<std::string> WriteForeignFiles(const ConversionSettings& options);
    void TellMissingDialog(const QString& what);
    // The window's place and size: kept in the application profile (WINDOW/GEOMETRY) when it
    // is closed, restored when it is made; without a stored one, the size its contents ask for.
    void SaveWindowGeometry();
    void RestoreWindowGeometry();
    int MarkedIndex() const;

    IPrompter& prompter_;
    std::function<DateTime()> clock_;
    CQtRunInteraction interaction_;
    Controls ui_{};
    CFileList files_;
    MandateList mandates_;
    FormatBoxState boxes_;
    std::string mandateFile_;
    ConversionResult lastRun_;
    QStringList lastWarnings_;
    std::function<void()> afterShown_;
    bool shownOnce_ = false;
    Menus menus_{};
};
