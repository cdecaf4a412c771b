#include "app/BankDataQuestion.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "settings/AppProfile.h"
#include "widgets/QtText.h"

namespace {

const char kSection[] = "SETTINGS";
const char kAcknowledgedKey[] = "BANKDATA_EXPIRY_SEEN";   // validity date as YYYY-MM-DD

}  // namespace

CBankDataExpiredDlg::CBankDataExpiredDlg(const DateTime& validUntil, QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Bankdaten abgelaufen");
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    text_ = new QLabel(ToQt("Die Bankdaten dieser Applikation waren nur bis zum " + validUntil.Format("%d.%m.%Y") +
                            " gültig.\n\n"
                            "Seitdem hat die Deutsche Bundesbank Bankleitzahlen neu vergeben, gelöscht oder "
                            "zusammengelegt und BICs geändert; für solche Banken können IBAN und BIC fehlen oder "
                            "falsch sein.\n\n"
                            "Laden Sie die aktuelle Bankleitzahlendatei auf der Internetseite der Bundesbank "
                            "herunter und übernehmen Sie sie mit \"Bankdaten laden…\"."),
                       this);
    text_->setWordWrap(true);
    text_->setMinimumWidth(420);
    top->addWidget(text_, 1);
    layout->addLayout(top);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto add = [&](const char* label, int choice) {
        auto* button = new QPushButton(label, this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, choice] { done(choice); });
        buttons->addWidget(button);
        return button;
    };
    add("Bankdaten laden…", Load);
    QPushButton* goOn = add("Trotzdem fortfahren", GoOn);
    goOn->setDefault(true);
    goOn->setFocus();
    add("Beenden", Quit);
    layout->addLayout(buttons);
}

QString CBankDataExpiredDlg::Text() const
{
    return text_->text();
}

bool BankDataExpiryAcknowledged(const DateTime& validUntil)
{
    return ApplicationProfile().GetProfileString(kSection, kAcknowledgedKey) == validUntil.Format("%Y-%m-%d");
}

void AcknowledgeBankDataExpiry(const DateTime& validUntil)
{
    ApplicationProfile().WriteProfileString(kSection, kAcknowledgedKey, validUntil.Format("%Y-%m-%d"));
}
