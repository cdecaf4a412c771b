#include "dta/dialogs/InfoSupport.h"

#include <QLabel>

QLabel* NewValueLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}
