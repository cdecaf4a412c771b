#pragma once
#include <initializer_list>
#include <utility>

#include <QDate>

#include "dta/DateTime.h"

class QDialog;
class QDialogButtonBox;
class QPushButton;
class QString;
class QWidget;

// Dates between the pickers and the model; a model date that is not valid gives a null QDate.
QDate ToQDate(const DateTime& date);
DateTime FromQDate(const QDate& date, int hour = 0, int minute = 0, int second = 0);

// The widget of a control number, for putting the focus back after a refused check.
QWidget* ControlOf(int control, std::initializer_list<std::pair<int, QWidget*>> controls);

// "OK", an optional button of the dialog's own (returned through extraButton) and "Abbrechen";
// OK runs the dialog's accept, "Abbrechen" and Esc its reject.
QDialogButtonBox* NewDialogButtons(QDialog* dialog, const QString& extra = {}, QPushButton** extraButton = nullptr);
