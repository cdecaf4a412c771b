#pragma once
#include "sepa/SequenceType.h"

class QComboBox;
class QWidget;

// The sequence type choice: "einmalig", "erstmalig", "wiederkehrend", "letztmalig", in the order
// of SequenceType.
QComboBox* NewSequenceCombo(QWidget* parent);
SequenceType ChosenSequence(const QComboBox& combo);
void ShowSequence(QComboBox& combo, SequenceType sequence);
