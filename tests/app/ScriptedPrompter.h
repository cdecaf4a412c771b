#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "widgets/Prompter.h"

// Answers the application's questions from a script and records what it was asked. A question
// the script has no answer for gets the harmless answer (Ok, No, Cancel where offered) and is
// recorded all the same.
class CScriptedPrompter : public IPrompter {
public:
    struct Shown {
        QString text;
        Buttons buttons;
    };

    Answer Message(QWidget* parent, const QString& text, Buttons buttons) override;
    QStringList OpenFiles(QWidget* parent, const QString& title, const QString& preset) override;
    QString OpenFile(QWidget* parent, const QString& title, const QString& preset) override;
    QString ChooseFolder(QWidget* parent, const QString& title, const QString& preset) override;
    int Exec(QDialog& dialog) override;
    bool OpenUrl(const QString& url) override;
    bool OpenDocument(const QString& path) override;
    std::optional<std::pair<QString, QString>> AskProxyCredentials(QWidget* parent, const QString& proxy) override;

    std::deque<Answer> answers;
    std::deque<QStringList> files;
    std::deque<QString> folders;
    // Each modal dialog in turn; without a script the dialog is rejected at once.
    std::deque<std::function<int(QDialog&)>> dialogs;
    bool urlOpens = true;
    bool documentOpens = true;

    std::vector<Shown> messages;
    QStringList urlsOpened;
    QStringList documentsOpened;
    QStringList dialogsRun;   // window titles
};

// Scripts for modal dialogs. The main window: shown, the steps queued after showing it (update
// check, disclaimer) run, then closed.
std::function<int(QDialog&)> RunMainWindowBriefly();
// Presses the dialog's button with this text.
std::function<int(QDialog&)> Press(const QString& buttonText);

// A fresh settings folder and application profile for one test program.
class CTestSettings {
public:
    CTestSettings();
    QString Path() const { return folder_.path(); }

private:
    QTemporaryDir folder_;
};
