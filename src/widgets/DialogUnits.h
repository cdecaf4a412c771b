#pragma once
#include <QFont>
#include <QRect>

class QWidget;

// The windows are laid out in dialog units as the classic templates give them: a horizontal
// unit is a quarter of the font's average character width, a vertical unit an eighth of its
// height. So the arrangement keeps its proportions with whatever font the desktop uses.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    int X(int units) const;
    int Y(int units) const;
    QRect Rect(int x, int y, int width, int height) const;
    // Places widget at the template position.
    void Place(QWidget* widget, int x, int y, int width, int height) const;

private:
    int baseX_;
    int baseY_;
};
