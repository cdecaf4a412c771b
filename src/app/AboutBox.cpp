#include "app/AboutBox.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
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
    // The classic box: the icon on the left, the texts beside it, OK at the top right and
    // "Bankdaten laden…" beside the validity; the update switch below. The texts wrap.
    DialogUnits units(font());
    auto* grid = new QGridLayout(this);
    grid->setColumnStretch(1, 1);
    auto* icon = new QLabel(this);
    const int side = units.X(20);
    icon->setPixmap(QIcon(":/orbelin.svg").pixmap(side, side));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    grid->addWidget(icon, 0, 0, 4, 1);
    auto* version = new QLabel(ToQt("Orbelin Version " + ProgramVersion()), this);
    version->setObjectName("version");
    grid->addWidget(version, 0, 1);
    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    ok->setMinimumWidth(units.X(79));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    grid->addWidget(ok, 0, 2, Qt::AlignTop);
    auto* purpose = new QLabel("Wandelt DTAUS- und DTAZV-Dateien in SEPA XML (pain.001, pain.008) um.", this);
    purpose->setWordWrap(true);
    grid->addWidget(purpose, 1, 1, 1, 2);
    bankData_ = new QLabel(this);
    bankData_->setObjectName("bankData");
    bankData_->setWordWrap(true);
    grid->addWidget(bankData_, 2, 1, 1, 2);
    valid_ = new QLabel(this);
    valid_->setObjectName("validUntil");
    grid->addWidget(valid_, 3, 1);
    loadBankData_ = new QPushButton("Bankdaten laden…", this);
    loadBankData_->setAutoDefault(false);
    loadBankData_->setEnabled(prompter_ != nullptr);
    loadBankData_->setMinimumWidth(units.X(79));
    grid->addWidget(loadBankData_, 3, 2);
    connect(loadBankData_, &QPushButton::clicked, this, &CAboutDlg::LoadBankData);
    updateOff_ = new QCheckBox("Online-Update beim Starten deaktivieren", this);
    updateOff_->setChecked(!ApplicationProfile().GetOnlineUpdate());
    grid->addWidget(updateOff_, 4, 1, 1, 2);
    // Wrapped texts need a width to wrap at: that of the classic box, more when the font asks.
    setMinimumWidth(units.X(259));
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
    auto* column = new QVBoxLayout(this);
    text_ = new QTextBrowser(this);
    text_->setOpenExternalLinks(false);
    text_->setContextMenuPolicy(Qt::NoContextMenu);
    text_->setMinimumSize(units.X(431), units.Y(264));
    column->addWidget(text_, 1);
    QFile source(":/disclaimer.html");
    if (source.open(QIODevice::ReadOnly))
        text_->setHtml(QString::fromUtf8(source.readAll()));
    auto* buttons = new QHBoxLayout;
    column->addLayout(buttons);
    auto* accept = new QPushButton("Haftungsausschluss akzeptieren", this);
    accept->setDefault(true);
    connect(accept, &QPushButton::clicked, this, &QDialog::accept);
    auto* quit = new QPushButton("Applikation beenden", this);
    quit->setAutoDefault(false);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(accept);
    buttons->addStretch(1);
    buttons->addWidget(quit);
}

QString CDlghaft::Text() const
{
    return text_->toPlainText();
}
