#include "app/CProgressDlg.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "widgets/DialogUnits.h"
#include "widgets/QtText.h"

namespace {

// Events are let through at most this often (ms), so a phase of 100,000 records does not spend
// its time repainting, and a cancel press is seen well within a second.
constexpr int kDispatchInterval = 40;

}  // namespace

CProgressDlg::CProgressDlg(QWidget* owner) : QDialog(owner)
{
    setWindowTitle("Fortschritt");
    setWindowModality(Qt::ApplicationModal);
    // Status line, percentage, bar and "Abbrechen" one below the other; a long status (a path)
    // wraps instead of being cut off.
    DialogUnits units(font());
    auto* column = new QVBoxLayout(this);
    status_ = new QLabel(this);
    status_->setWordWrap(true);
    column->addWidget(status_);
    percent_ = new QLabel(" 0 %", this);
    percent_->setAlignment(Qt::AlignCenter);
    column->addWidget(percent_);
    bar_ = new QProgressBar(this);
    bar_->setTextVisible(false);
    bar_->setMinimumWidth(units.X(218));
    column->addWidget(bar_);
    column->addStretch(1);
    cancel_ = new QPushButton("Abbrechen", this);
    cancel_->setDefault(true);
    cancel_->setMinimumWidth(units.X(50));
    column->addWidget(cancel_, 0, Qt::AlignHCenter);
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelFlag_ = true; });
}

bool CProgressDlg::Create()
{
    cancelFlag_ = false;
    upper_ = 100;
    bar_->setRange(0, 100);
    bar_->setValue(0);
    percent_->setText(" 0 %");
    status_->clear();
    setWindowTitle("Fortschritt");
    show();
    DispatchPending(true);
    return true;
}

void CProgressDlg::SetCaption(const std::string& text)
{
    setWindowTitle(ToQt(text));
}

void CProgressDlg::SetStatus(const std::string& text)
{
    // A zero-width space after each slash lets a long path wrap at its folders.
    status_->setText(ToQt(text).replace('/', QStringLiteral(u"/\u200B")));
    // A status that wraps to more lines makes the window taller, not the bar and button smaller.
    const int needed = layout()->totalHeightForWidth(width());
    if (height() < needed)
        resize(width(), needed);
}

void CProgressDlg::SetRange(std::int64_t upper)
{
    upper_ = upper;
    // The bar counts in thousandths so that 64-bit ranges fit its int range.
    bar_->setRange(0, 1000);
}

void CProgressDlg::SetPosition(std::int64_t position)
{
    DispatchPending(false);
    int permille = upper_ > 0 ? static_cast<int>(std::min<std::int64_t>(position, upper_) * 1000 / upper_) : 0;
    bar_->setValue(permille);
    QString text = QString("%1%").arg(ProgressPercent(position, upper_));
    if (percent_->text() != text)
        percent_->setText(text);
}

bool CProgressDlg::CheckCancel()
{
    DispatchPending(false);
    bool pressed = cancelFlag_;
    cancelFlag_ = false;
    return pressed;
}

void CProgressDlg::Hide()
{
    hide();
}

void CProgressDlg::Show()
{
    show();
}

void CProgressDlg::Destroy()
{
    hide();
    DispatchPending(true);
}

QString CProgressDlg::PercentText() const
{
    return percent_->text();
}

int CProgressDlg::BarValue() const
{
    return bar_->value();
}

void CProgressDlg::reject()
{
    cancelFlag_ = true;
}

void CProgressDlg::DispatchPending(bool force)
{
    if (!force && sinceDispatch_.isValid() && sinceDispatch_.elapsed() < kDispatchInterval)
        return;
    sinceDispatch_.start();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
