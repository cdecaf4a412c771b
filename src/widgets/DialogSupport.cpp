/*
 * Small helpers shared by the dialogs. They convert dates between the model's DateTime and QDate,
 * find a widget by its control number, and build the OK, optional extra and "Abbrechen" button row
 * wired to the dialog's accept and reject.
 */
#include "widgets/DialogSupport.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QWidget>

QDate ToQDate(const DateTime& date)
{
    return date.IsValid() ? QDate(date.Year(), date.Month(), date.Day()) : QDate();
}

DateTime FromQDate(const QDate& date, int hour, int minute, int second)
{
    if (!date.isValid())
        return DateTime();
    // Hour, minute and second default to midnight unless the caller passes them.
    return DateTime(date.year(), date.month(), date.day(), hour, minute, second);
}

QWidget* ControlOf(int control, std::initializer_list<std::pair<int, QWidget*>> controls)
{
    // Linear search: the first pair with a matching number wins, and nullptr comes back when none
    // matches.
    for (const auto& [number, widget] : controls) {
        if (number == control)
            return widget;
    }
    return nullptr;
}

QDialogButtonBox* NewDialogButtons(QDialog* dialog, const QString& extra, QPushButton** extraButton)
{
    // The box is parented to dialog, which owns it; the caller still places it in a layout.
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QDialogButtonBox::Ok);
    if (!extra.isEmpty()) {
        QPushButton* own = buttons->addButton(extra, QDialogButtonBox::ActionRole);
        // extraButton is written only when an extra button is made, so otherwise it keeps whatever
        // it held.
        if (extraButton != nullptr)
            *extraButton = own;
    }
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}
