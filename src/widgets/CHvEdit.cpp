#include "widgets/CHvEdit.h"

#include <algorithm>

#include <QKeyEvent>

CHvCharFilter::CHvCharFilter(const QString& allowed, bool upperCase, int maxLength, QObject* parent)
    : QValidator(parent), allowed_(allowed), upperCase_(upperCase), maxLength_(maxLength)
{
}

bool CHvCharFilter::Admits(QChar c) const
{
    if (upperCase_)
        c = c.toUpper();
    return c != QLatin1Char('\t') && (allowed_.isEmpty() || allowed_.contains(c));
}

QValidator::State CHvCharFilter::validate(QString& input, int& pos) const
{
    QString kept;
    kept.reserve(input.size());
    int cursor = pos;
    for (qsizetype i = 0; i < input.size(); ++i) {
        if (Admits(input[i]))
            kept += upperCase_ ? input[i].toUpper() : input[i];
        else if (i < pos)
            --cursor;
    }
    // What does not fit is dropped from the newly inserted text, which ends at the cursor.
    const qsizetype excess = kept.size() - maxLength_;
    if (excess > 0) {
        const qsizetype from = std::max<qsizetype>(0, cursor - excess);
        kept.remove(from, excess);
        cursor = static_cast<int>(std::min<qsizetype>(from, kept.size()));
    }
    input = kept;
    pos = cursor;
    return Acceptable;
}

CHvEdit::CHvEdit(QWidget* parent) : QLineEdit(parent) {}

void CHvEdit::SetFilter(const QString& allowed, int maxLength, bool upperCase)
{
    delete validator();
    setValidator(new CHvCharFilter(allowed, upperCase, maxLength, this));
}

void CHvEdit::SetLockMessage(const QString& message, std::function<void(const QString&)> showMessage)
{
    lockMessage_ = message;
    showMessage_ = std::move(showMessage);
}

bool CHvEdit::IsLocked() const
{
    return !lockMessage_.isEmpty() && !isReadOnly() && isEnabled();
}

bool CHvEdit::IsCharAllowed(QChar c) const
{
    if (forbidden_.contains(c))
        return false;
    const auto* filter = qobject_cast<const CHvCharFilter*>(validator());
    return filter == nullptr || c == QLatin1Char('\t') || filter->Admits(c);
}

void CHvEdit::keyPressEvent(QKeyEvent* event)
{
    const bool changes = event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
                         event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
                         event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    const QString text = event->text();
    const bool typed = !changes && !text.isEmpty() && text[0].isPrint();
    if (typed && !IsCharAllowed(text[0]))
        return;
    if ((typed || changes) && IsLocked()) {
        if (showMessage_)
            showMessage_(lockMessage_);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CHvEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (lockMessage_.isEmpty())
        QLineEdit::contextMenuEvent(event);
}
