#include "app/AboutBox.h"

#include <QCheckBox>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>

#include "app/ProgramVersion.h"
#include "bank/BlzInfo.h"
#include "bank/ImportedBankData.h"
#include "bank/dialogs/CBankDataImportDlg.h"
#include "settings/SettingsLocation.h"
#include "settings/AppProfile.h"
#include "widgets/DialogUnits.h"
#include "widgets/QtText.h"
#include "widgets/Resources.h"

CAboutDlg::CAboutDlg(QWidget* parent, IPrompter* prompter, const DateTime& today)
    : QDialog(parent), prompter_(prompter), today_(today.IsValid() ? today : DateTime::Now())
{
    InitOrbelinResources();
    setWindowTitle("Info über Orbelin");
    DialogUnits units(font());
    setFixedSize(units.X(259), units.Y(150));
    auto* icon = new QLabel(this);
    units.Place(icon, 11, 17, 20, 20);
    icon->setPixmap(QIcon(":/orbelin.svg").pixmap(icon->size()));
    auto* version = new QLabel(ToQt("Orbelin Version " + ProgramVersion()), this);
    units.Place(version, 40, 10, 125, 10);
    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    units.Place(ok, 173, 7, 79, 16);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* copyright = new QLabel("Wandelt DTAUS- und DTAZV-Dateien\nin SEPA XML (pain.001, pain.008) um.", this);
    units.Place(copyright, 40, 40, 200, 24);
    bankData_ = new QLabel(this);
    bankData_->setObjectName("bankData");
    bankData_->setWordWrap(true);
    units.Place(bankData_, 40, 68, 212, 24);
    valid_ = new QLabel(this);
    valid_->setObjectName("validUntil");
    units.Place(valid_, 40, 98, 125, 12);
    loadBankData_ = new QPushButton("Bankdaten laden…", this);
    loadBankData_->setAutoDefault(false);
    loadBankData_->setEnabled(prompter_ != nullptr);
    units.Place(loadBankData_, 173, 95, 79, 16);
    connect(loadBankData_, &QPushButton::clicked, this, &CAboutDlg::LoadBankData);
    updateOff_ = new QCheckBox("Online-Update beim Starten deaktivieren", this);
    units.Place(updateOff_, 40, 126, 196, 15);
    updateOff_->setChecked(!ApplicationProfile().GetOnlineUpdate());
    ShowBankData();
}

void CAboutDlg::ShowBankData()
{
    const BankDataInUse inUse = BankDataInUseBeside(SettingsFilePath());
    bankData_->setText(ToQt("In Gebrauch sind " + inUse.Text() + "."));
    bankData_->setToolTip(inUse.imported ? ToQt(inUse.path) : QString());
    valid_->setText(ToQt("Daten gültig bis: " + BankDataValidUntil().Format("%d.%m.%Y")));
}

void CAboutDlg::LoadBankData()
{
    if (prompter_ != nullptr && RunBankDataImport(*prompter_, this, today_))
        ShowBankData();
}

void CAboutDlg::accept()
{
    ApplicationProfile().SetOnlineUpdate(!updateOff_->isChecked());
    QDialog::accept();
}

CDlghaft::CDlghaft(QWidget* parent) : QDialog(parent)
{
    InitOrbelinResources();
    setWindowTitle("Haftungsausschluss");
    DialogUnits units(font());
    setFixedSize(units.X(445), units.Y(297));
    text_ = new QTextBrowser(this);
    text_->setOpenExternalLinks(false);
    text_->setContextMenuPolicy(Qt::NoContextMenu);
    units.Place(text_, 7, 7, 431, 264);
    QFile source(":/disclaimer.html");
    if (source.open(QIODevice::ReadOnly))
        text_->setHtml(QString::fromUtf8(source.readAll()));
    auto* accept = new QPushButton("Haftungsausschluss akzeptieren", this);
    accept->setDefault(true);
    units.Place(accept, 7, 276, 119, 14);
    connect(accept, &QPushButton::clicked, this, &QDialog::accept);
    auto* quit = new QPushButton("Applikation beenden", this);
    quit->setAutoDefault(false);
    units.Place(quit, 319, 276, 119, 14);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

QString CDlghaft::Text() const
{
    return text_->toPlainText();
}
