#include "app/AboutBox.h"

#include <QCheckBox>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>

#include "app/ProgramVersion.h"
#include "bank/BlzInfo.h"
#include "settings/AppProfile.h"
#include "widgets/DialogUnits.h"
#include "widgets/QtText.h"
#include "widgets/Resources.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    InitOrbelinResources();
    setWindowTitle("Info über Orbelin");
    DialogUnits units(font());
    setFixedSize(units.X(259), units.Y(133));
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
    auto* valid = new QLabel(ToQt("Daten gültig bis: " + BankDataValidUntil().Format("%d.%m.%Y")), this);
    valid->setObjectName("validUntil");
    units.Place(valid, 40, 96, 143, 12);
    updateOff_ = new QCheckBox("Online Update beim Starten deaktivieren", this);
    units.Place(updateOff_, 40, 111, 196, 15);
    updateOff_->setChecked(!ApplicationProfile().GetOnlineUpdate());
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
