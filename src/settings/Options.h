#pragma once

// Delivery form of the SEPA files; the index of the main dialog's radio buttons, stored as
// SETTINGS/FORMAT.
enum class DeliveryForm : int {
    FinTs = 0,        // "FinTS versendbar"
    Container = 1,    // "Container"
    Standard = 2,     // "Standard gem. EPC/ISO"
};

// Schema generation ("gem. Anlage 3 Version ..."), chosen per run and never stored.
enum class FormatVersion : int {
    None = 0,         // no check box ticked
    Version24 = 1,    // hidden, never reaches a run
    Version25 = 2,    // 2.5/2.6
    Version27 = 3,    // 2.7/2.8/2.9
    Version3x = 4,    // 3.x, preselected at every start
};

// The delivery form the main dialog preselects for a stored SETTINGS/FORMAT: FinTS-sendable is
// never preselected, and a value no button stands for falls back to the standard form too.
inline DeliveryForm DeliveryFormAtDialogStart(int stored)
{
    return stored == static_cast<int>(DeliveryForm::Container) ? DeliveryForm::Container
                                                               : DeliveryForm::Standard;
}
