#include "bank/dialogs/CBankDataImportDlg.h"

#include <QDate>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "bank/BlzInfo.h"
#include "settings/SettingsLocation.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"

const char kBankDataDownloadPage[] =
    "https://www.bundesbank.de/de/aufgaben/unbarer-zahlungsverkehr/serviceangebot/bankleitzahlen/"
    "download-bankleitzahlen-602592";

namespace {

QDate ToQDate(const DateTime& day)
{
    return day.IsValid() ? QDate(day.Year(), day.Month(), day.Day()) : QDate();
}

}  // namespace

CBankDataImportDlg::CBankDataImportDlg(IPrompter& prompter, std::string settingsFilePath, const DateTime& today,
                                       QWidget* parent)
    : QDialog(parent), prompter_(prompter), settingsFilePath_(std::move(settingsFilePath)), today_(today)
{
    setWindowTitle("Bankdaten laden");
    auto* layout = new QVBoxLayout(this);

    inUse = new QLabel(this);
    inUse->setObjectName("inUse");
    inUse->setWordWrap(true);
    layout->addWidget(inUse);

    auto* fileRow = new QHBoxLayout;
    source = new QLabel("Noch keine Datei gewählt.", this);
    source->setObjectName("source");
    source->setWordWrap(true);
    fileRow->addWidget(source, 1);
    chooseButton = new QPushButton("Datei wählen…", this);
    chooseButton->setAutoDefault(false);
    connect(chooseButton, &QPushButton::clicked, this, [this] { ChooseFile(); });
    fileRow->addWidget(chooseButton);
    downloadButton = new QPushButton("Download-Seite der Bundesbank", this);
    downloadButton->setAutoDefault(false);
    downloadButton->setToolTip(kBankDataDownloadPage);
    connect(downloadButton, &QPushButton::clicked, this, &CBankDataImportDlg::OpenDownloadPage);
    fileRow->addWidget(downloadButton);
    layout->addLayout(fileRow);

    summary = new QLabel(this);
    summary->setObjectName("summary");
    summary->setWordWrap(true);
    layout->addWidget(summary);
    changes = new QListWidget(this);
    changes->setObjectName("changes");
    changes->setMinimumSize(560, 220);
    layout->addWidget(changes, 1);
    warning = new QLabel(this);
    warning->setObjectName("warning");
    warning->setWordWrap(true);
    warning->setStyleSheet("color: #a00000;");
    warning->hide();
    layout->addWidget(warning);

    auto* dateRow = new QHBoxLayout;
    auto* dateLabel = new QLabel("Gültig bis:", this);
    dateRow->addWidget(dateLabel);
    validUntil = new QDateEdit(this);
    validUntil->setDisplayFormat("dd.MM.yyyy");
    validUntil->setCalendarPopup(true);
    validUntil->setEnabled(false);
    dateLabel->setBuddy(validUntil);
    dateRow->addWidget(validUntil);
    auto* dateHint = new QLabel("(bis zum Tag vor dem nächsten Änderungstermin der Bundesbank)", this);
    dateRow->addWidget(dateHint, 1);
    layout->addLayout(dateRow);

    auto* buttons = new QHBoxLayout;
    builtInButton = new QPushButton("Eingebaute Bankdaten verwenden", this);
    builtInButton->setAutoDefault(false);
    connect(builtInButton, &QPushButton::clicked, this, &CBankDataImportDlg::UseBuiltIn);
    buttons->addWidget(builtInButton);
    buttons->addStretch(1);
    storeButton = new QPushButton("Übernehmen", this);
    storeButton->setDefault(true);
    storeButton->setEnabled(false);
    connect(storeButton, &QPushButton::clicked, this, &CBankDataImportDlg::accept);
    buttons->addWidget(storeButton);
    auto* cancel = new QPushButton("Abbrechen", this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    ShowInUse();
}

void CBankDataImportDlg::ShowInUse()
{
    StoredBankData stored;
    const BankDataInUse current = LoadBankDataInUse(settingsFilePath_, nullptr, &stored);
    QString text = ToQt("In Gebrauch sind " + current.Text() + ".");
    if (stored.exists && !stored.usable)
        text += ToQt("\nDie gespeicherten Bankdaten sind nicht lesbar: " + stored.problem);
    inUse->setText(text);
    builtInButton->setEnabled(stored.exists);
}

bool CBankDataImportDlg::ChooseFile()
{
    QString path = prompter_.OpenFile(this, "Bankleitzahlendatei der Bundesbank wählen", {});
    if (path.isEmpty())
        return false;
    return LoadFile(path);
}

bool CBankDataImportDlg::LoadFile(const QString& path)
{
    PreparedBankData prepared;
    std::string message;
    if (!PrepareBankDataImport(PathFromQt(path), settingsFilePath_, today_, prepared, message)) {
        prompter_.Message(this, ToQt(message), Buttons::Ok);
        return false;
    }
    prepared_ = std::move(prepared);
    loaded_ = true;
    ShowPrepared();
    return true;
}

void CBankDataImportDlg::ShowPrepared()
{
    source->setText("Datei: " + QFileInfo(ToQt(prepared_.sourcePath)).fileName());
    source->setToolTip(ToQt(prepared_.sourcePath));
    const BankDataChanges& found = prepared_.changes;
    summary->setText(ToQt(found.Summary()));
    changes->clear();
    for (const std::string& line : found.Lines())
        changes->addItem(ToQt(line));
    if (found.Empty())
        changes->addItem("Keine Änderung gegenüber den Bankdaten in Gebrauch.");
    const std::string standardRule = found.StandardRuleWarning();
    warning->setText(ToQt(standardRule));
    warning->setVisible(!standardRule.empty());
    validUntil->setDate(ToQDate(prepared_.validUntil));
    validUntil->setEnabled(true);
    storeButton->setEnabled(true);
    storeButton->setFocus();
}

DateTime CBankDataImportDlg::ChosenValidUntil() const
{
    const QDate date = validUntil->date();
    return DateTime(date.year(), date.month(), date.day());
}

void CBankDataImportDlg::accept()
{
    if (!loaded_)
        return;
    const DateTime until = ChosenValidUntil();
    const std::string objection = ImportObjection(prepared_, until);
    if (!objection.empty() &&
        prompter_.Message(this, ToQt(objection + "\n\nTrotzdem übernehmen?"), Buttons::YesNo) != Answer::Yes)
        return;
    std::string message;
    if (!StoreBankDataImport(prepared_, until, settingsFilePath_, message)) {
        prompter_.Message(this, ToQt(message), Buttons::Ok);
        return;
    }
    ReloadBankDirectory();
    outcome_ = Outcome::Stored;
    QDialog::accept();
}

void CBankDataImportDlg::UseBuiltIn()
{
    const std::string question = "Die importierten Bankdaten werden gelöscht; Orbelin verwendet wieder die "
                                 "eingebauten Bankdaten (gültig bis " +
                                 CompiledBankDataValidUntil().Format("%d.%m.%Y") + ").\n\nFortfahren?";
    if (prompter_.Message(this, ToQt(question), Buttons::YesNo) != Answer::Yes)
        return;
    std::string message;
    if (!RemoveImportedBankData(settingsFilePath_, message)) {
        prompter_.Message(this, ToQt(message), Buttons::Ok);
        return;
    }
    ReloadBankDirectory();
    outcome_ = Outcome::BuiltIn;
    QDialog::accept();
}

void CBankDataImportDlg::OpenDownloadPage()
{
    if (!prompter_.OpenUrl(kBankDataDownloadPage))
        prompter_.Message(this,
                          QString("Der Internetbrowser kann nicht gestartet werden. Bitte öffnen Sie diese "
                                  "Adresse selbst:\n%1")
                              .arg(kBankDataDownloadPage),
                          Buttons::Ok);
}

bool RunBankDataImport(IPrompter& prompter, QWidget* parent, const DateTime& today)
{
    CBankDataImportDlg dialog(prompter, SettledSettingsFilePath(), today, parent);
    dialog.ChooseFile();
    prompter.Exec(dialog);
    return dialog.Result() != CBankDataImportDlg::Outcome::Unchanged;
}
