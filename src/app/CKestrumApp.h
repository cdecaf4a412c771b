#pragma once
#include <functional>
#include <optional>
#include <string>

#include <QStringList>

#include "dta/DateTime.h"

class CKestrumDlg;
class IPrompter;

// Start-up and shutdown of the desktop application: version, bank directory, settings, the
// question about expired bank data (once per validity date), the main window, then the update
// check and the disclaimer.
class CKestrumApp {
public:
    // How a start ended, for the caller and for tests.
    enum class End {
        QuitForExpiredData,     // the bank data had expired and the user chose to quit
        UpdateOffered,          // a newer version was offered and the user chose to update
        DisclaimerDeclined,
        Closed,                 // the user worked and closed the main window
    };

    CKestrumApp(IPrompter& prompter, std::function<DateTime()> clock);

    // The whole start-up; returns when the main window has closed (or was never shown).
    End Run();

    // Files given on the command line: in the list once the disclaimer is accepted.
    QStringList startFiles;

    // Called with the main window before it is shown (tests and screenshots reach it so).
    std::function<void(CKestrumDlg&)> onMainWindow;

    const std::string& ProgramVersionText() const { return programVersion_; }
    const std::string& SettingsFolder() const { return settingsFolder_; }

    // Opens address, or the default update page when it is empty; when no browser starts, says so
    // and names the address.
    void OpenUpdatePage(const std::string& address, CKestrumDlg* window);

private:
    // False when the user chose to quit.
    bool AskAboutExpiredBankData();
    void AfterShown(CKestrumDlg& window);

    IPrompter& prompter_;
    std::function<DateTime()> clock_;
    std::string programVersion_;
    std::string settingsFolder_;
    End end_ = End::Closed;
};

// The question when the server offers a newer version.
std::string NewVersionQuestion();

// The files of the program's arguments (the first is the program): everything but the options
// (--now with its value, and any other "-..."); after "--" everything is a file.
QStringList FilesFromArguments(const QStringList& arguments);

// "--now JJJJ-MM-TTTHH:MM:SS" or $ORBELIN_NOW pins the clock of the application; nullopt when
// the text has another shape or names no valid moment.
std::optional<DateTime> ParsePinnedNow(const std::string& text);
