#pragma once

class CKestrumDlg;

// Connects the main window's "Anzeigen", "BIC", "IBAN" and the settings for foreign payments to
// the data dialogs of the areas.
void RegisterDataDialogs(CKestrumDlg& window);
