#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QString>
#include <QStringList>

#include "ui/IRunInteraction.h"

class QDialog;
class QWidget;

// Everything through which the application asks a person or hands something to the desktop:
// message boxes, file and folder choosers, modal dialogs, the browser and the PDF viewer. The
// application uses CQtPrompter; tests answer by script.
class IPrompter {
public:
    virtual ~IPrompter() = default;
    // A message box with the caption "Orbelin".
    virtual Answer Message(QWidget* parent, const QString& text, Buttons buttons) = 0;
    // Several existing files (the input files: all, DTA or SEPA files); empty when cancelled.
    virtual QStringList OpenFiles(QWidget* parent, const QString& title, const QString& preset) = 0;
    // One existing file, no filter; empty when cancelled.
    virtual QString OpenFile(QWidget* parent, const QString& title, const QString& preset) = 0;
    // A folder; empty when cancelled.
    virtual QString ChooseFolder(QWidget* parent, const QString& title, const QString& preset) = 0;
    // Runs a modal dialog; the QDialog result (Accepted or Rejected).
    virtual int Exec(QDialog& dialog) = 0;
    // Opens an address in the browser or a document in its viewer; false when nothing could.
    virtual bool OpenUrl(const QString& url) = 0;
    virtual bool OpenDocument(const QString& path) = 0;
    // User name and password for a proxy that asks for them; nullopt when cancelled.
    virtual std::optional<std::pair<QString, QString>> AskProxyCredentials(QWidget* parent,
                                                                           const QString& proxy) = 0;
};

// The desktop's own dialogs.
class CQtPrompter : public IPrompter {
public:
    Answer Message(QWidget* parent, const QString& text, Buttons buttons) override;
    QStringList OpenFiles(QWidget* parent, const QString& title, const QString& preset) override;
    QString OpenFile(QWidget* parent, const QString& title, const QString& preset) override;
    QString ChooseFolder(QWidget* parent, const QString& title, const QString& preset) override;
    int Exec(QDialog& dialog) override;
    bool OpenUrl(const QString& url) override;
    bool OpenDocument(const QString& path) override;
    std::optional<std::pair<QString, QString>> AskProxyCredentials(QWidget* parent, const QString& proxy) override;
};

class QMessageBox;
// The message box CQtPrompter shows: caption "Orbelin", German button texts.
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const QString& text, Buttons buttons);

// The window a message should belong to: the modal window on top (a progress dialog, a data
// dialog) or else the given one.
QWidget* MessageParent(QWidget* fallback);
