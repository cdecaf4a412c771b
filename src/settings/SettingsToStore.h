#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sepa/OutputFormat.h"

// What a conversion run or a mandate import leaves in the settings stores. The work itself
// only fills this in; its caller stores it, so a run never writes settings halfway through.
struct SettingsToStore {
    std::optional<std::string> outputFolder;        // SETTINGS/XMLPATH
    std::optional<DeliveryForm> deliveryForm;       // SETTINGS/FORMAT
    std::optional<bool> useFirstRemittanceLine;     // SETTINGS/USEVWZ
    std::optional<std::string> mandateFile;         // SETTINGS/MANDATEFILE
    std::optional<bool> ibanOnly;                   // SETTINGS/IBANONLY
    // CREDIT/<ordering party without blanks> of the settings file, in the order confirmed.
    std::vector<std::pair<std::string, std::string>> creditorIds;
};

// Writes every value that is set: the first five to the application profile, the creditor
// identifiers to the settings file (none when settingsFilePath is empty). A settings file that
// cannot be written only means the next run asks again.
void StoreSettings(const SettingsToStore& values, const std::string& settingsFilePath);
