#pragma once
#include <string>

#include "conversion/ForeignPayment.h"
#include "sepa/OutputFormat.h"

// What a conversion run starts from in the settings stores. What it leaves there comes back in
// its result (SettingsToStore); the caller stores it.

// The key of an ordering party's creditor identifier: its name without blanks.
std::string CreditorIdKey(const std::string& partyName);
// CREDIT/<party without blanks> of the settings file.
std::string ReadStoredCreditorId(const std::string& settingsFilePath, const std::string& partyKey);

std::string StoredOutputFolder();                // SETTINGS/XMLPATH
DeliveryForm StoredDeliveryForm();               // SETTINGS/FORMAT; a stored FinTS-sendable choice comes back as standard
bool StoredUseFirstRemittanceLine();             // SETTINGS/USEVWZ
bool StoredIbanOnly();                          // SETTINGS/IBANONLY: leave the counterparty's BIC out
bool StoredHashWithoutCr();                      // SEPACONT/NOCRLF: hash container messages with LF line ends
AxzOptions StoredAxzOptions();                   // SETTINGS/AXZNURG, AXZPRIORITY, AXZCHRGSACCT
