#include "mandates/dialogs/SequenceCombo.h"

#include <QComboBox>

QComboBox* NewSequenceCombo(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->addItems({QStringLiteral("einmalig"), QStringLiteral("erstmalig"), QStringLiteral("wiederkehrend"),
                     QStringLiteral("letztmalig")});
    return combo;
}

SequenceType ChosenSequence(const QComboBox& combo)
{
    const int index = combo.currentIndex();
    return index > 0 ? kSequenceTypes[index] : SequenceType::OneOff;
}

void ShowSequence(QComboBox& combo, SequenceType sequence)
{
    combo.setCurrentIndex(static_cast<int>(sequence));
}
