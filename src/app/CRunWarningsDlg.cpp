#include "app/CRunWarningsDlg.h"

#include <algorithm>

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CRunWarningsDlg::CRunWarningsDlg(const QStringList& warnings, QWidget* parent)
    : QDialog(parent), warnings_(warnings)
{
    setWindowTitle("Hinweise zur Umwandlung");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Die Umwandlung wurde mit diesen Hinweisen ausgeführt:", this));
    list_ = new QListWidget(this);
    list_->setWordWrap(true);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->addItems(warnings_);
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox(this);
    copy_ = buttons->addButton("Kopieren", QDialogButtonBox::ActionRole);
    copy_->setAutoDefault(false);
    QPushButton* close = buttons->addButton("Schließen", QDialogButtonBox::AcceptRole);
    close->setDefault(true);
    layout->addWidget(buttons);
    connect(copy_, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(Text()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    const int lineHeight = fontMetrics().height();
    resize(fontMetrics().averageCharWidth() * 90, lineHeight * (8 + std::min<int>(warnings_.size(), 12) * 2));
}
