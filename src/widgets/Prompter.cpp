/*
 * Shows the desktop dialogs the application needs: message boxes with German button texts, file
 * and folder choosers, a proxy login dialog, and hand-offs of addresses and files to the desktop.
 * The message boxes, choosers and proxy dialog are all parented through MessageParent, so they sit
 * over whichever modal window is active. MakeMessageBox builds a box, and Message runs it and
 * turns the pressed button into an Answer.
 */
#include "widgets/Prompter.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const char kCaption[] = "Orbelin";

}  // namespace

QWidget* MessageParent(QWidget* fallback)
{
    // The active modal widget wins, so a message raised while a progress or data dialog runs stays
    // in front of it; with none, fallback is used, which may itself be null.
    QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr ? modal : fallback;
}

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const QString& text, Buttons buttons)
{
    auto box = std::make_unique<QMessageBox>(MessageParent(parent));
    box->setWindowTitle(kCaption);
    box->setText(text);
    // Each button set picks its icon and standard buttons, and the German texts replace the
    // platform's labels for Yes, No and Cancel.
    switch (buttons) {
    case Buttons::Ok:
        box->setIcon(QMessageBox::Warning);
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::YesNo:
        box->setIcon(QMessageBox::Question);
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->button(QMessageBox::Yes)->setText("&Ja");
        box->button(QMessageBox::No)->setText("&Nein");
        break;
    case Buttons::YesNoCancel:
        box->setIcon(QMessageBox::Question);
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box->button(QMessageBox::Yes)->setText("&Ja");
        box->button(QMessageBox::No)->setText("&Nein");
        box->button(QMessageBox::Cancel)->setText("Abbrechen");
        // In the three-button box No is the default, so Enter picks No.
        box->setDefaultButton(QMessageBox::No);
        break;
    case Buttons::OkCancel:
        box->setIcon(QMessageBox::Warning);
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box->button(QMessageBox::Cancel)->setText("Abbrechen");
        break;
    }
    return box;
}

Answer CQtPrompter::Message(QWidget* parent, const QString& text, Buttons buttons)
{
    std::unique_ptr<QMessageBox> box = MakeMessageBox(parent, text, buttons);
    // exec returns the standard button that was pressed; Yes, No and Cancel map straight to their
    // answers.
    switch (box->exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    // Every other result, such as the Ok button, gives Ok.
    default:
        // Esc on a Yes/No box counts as No.
        return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    }
}

QStringList CQtPrompter::OpenFiles(QWidget* parent, const QString& title, const QString& preset)
{
    // All files first: DTA files come under any name; the others narrow the view.
    const QStringList dta = {"*.dta", "*.DTA", "*.dtazv", "*.DTAZV", "*.txt", "*.TXT"};
    const QStringList sepa = {"*.xml", "*.XML"};
    // The first filter in the string is the one the chooser shows first; each group lists its
    // patterns separated by blanks.
    const QString filters =
        "Alle Dateien (*);;DTA-Dateien (" + dta.join(' ') + ");;SEPA-Dateien (" + sepa.join(' ') + ")";
    // An empty list comes back when the person cancels.
    return QFileDialog::getOpenFileNames(MessageParent(parent), title, preset, filters);
}

QString CQtPrompter::OpenFile(QWidget* parent, const QString& title, const QString& preset)
{
    return QFileDialog::getOpenFileName(MessageParent(parent), title, preset, "Alle Dateien (*)");
}

QString CQtPrompter::ChooseFolder(QWidget* parent, const QString& title, const QString& preset)
{
    // ShowDirsOnly limits the chooser to folders; an empty string comes back on cancel.
    return QFileDialog::getExistingDirectory(MessageParent(parent), title, preset, QFileDialog::ShowDirsOnly);
}

int CQtPrompter::Exec(QDialog& dialog)
{
    // Runs the dialog modally and returns its result code unchanged.
    return dialog.exec();
}

bool CQtPrompter::OpenUrl(const QString& url)
{
    // The text is parsed as a URL as it stands; the result is whatever the desktop reports.
    return QDesktopServices::openUrl(QUrl(url));
}

bool CQtPrompter::OpenDocument(const QString& path)
{
    // The path becomes a file URL, so the desktop opens it with the program set for its type.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

std::optional<std::pair<QString, QString>> CQtPrompter::AskProxyCredentials(QWidget* parent, const QString& proxy)
{
    // The dialog lives on the stack, and its labels, fields, layouts and buttons are parented to
    // it, so all are deleted with it when the function returns.
    QDialog dialog(MessageParent(parent));
    dialog.setWindowTitle("Proxy-Anmeldung");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("Der Proxy " + proxy + " verlangt eine Anmeldung.", &dialog));
    auto* form = new QFormLayout;
    auto* user = new QLineEdit(&dialog);
    auto* password = new QLineEdit(&dialog);
    // Password mode hides the typed characters.
    password->setEchoMode(QLineEdit::Password);
    form->addRow("Benutzername:", user);
    form->addRow("Kennwort:", password);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // Only the Cancel label is translated; OK keeps the platform's text.
    buttons->button(QDialogButtonBox::Cancel)->setText("Abbrechen");
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Anything but OK, including Esc and closing the window, gives nullopt.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The texts are read while the dialog still exists; empty fields give empty strings.
    return std::make_pair(user->text(), password->text());
}
