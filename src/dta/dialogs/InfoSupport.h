#pragma once
#include <QString>

class QLabel;
class QWidget;

// Shared by the two file information windows: a value the user can select and copy.
QLabel* NewValueLabel(const QString& text, QWidget* parent);
