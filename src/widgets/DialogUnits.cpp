/*
 * Converts dialog-template units to pixels using one font's metrics, measured once in the
 * constructor; X and Y round to the nearest pixel, and Rect and Place apply them to a whole
 * template rectangle.
 */
#include "widgets/DialogUnits.h"

#include <QFontMetrics>
#include <QWidget>

DialogUnits::DialogUnits(const QFont& font)
{
    QFontMetrics metrics(font);
    // The average width over the Latin letters, rounded as the classic dialog manager does.
    int letters = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    baseX_ = (letters / 26 + 1) / 2;
    baseY_ = metrics.height();
}

int DialogUnits::X(int units) const
{
    // Example: with baseX 6, 10 units give (60 + 2) / 4 = 15 pixels.
    return (units * baseX_ + 2) / 4;
}

int DialogUnits::Y(int units) const
{
    // Example: with baseY 16, 8 units give (128 + 4) / 8 = 16 pixels.
    return (units * baseY_ + 4) / 8;
}

QRect DialogUnits::Rect(int x, int y, int width, int height) const
{
    return QRect(X(x), Y(y), X(width), Y(height));
}

void DialogUnits::Place(QWidget* widget, int x, int y, int width, int height) const
{
    widget->setGeometry(Rect(x, y, width, height));
}
