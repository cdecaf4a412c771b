#pragma once
#include <functional>
#include <string>

#include "settings/Options.h"

// The application profile: the user's options of the main dialog and of the program, sections
// SETTINGS and SEPACONT. On Linux an INI file in the user's configuration folder
// ($XDG_CONFIG_HOME/Halvoric/Orbelin/Orbelin.conf); every value is written when it changes.
class CAppProfile {
public:
    explicit CAppProfile(std::string path) : path_(std::move(path)) {}
    // The per-user file; empty when the user has no configuration folder.
    static std::string DefaultPath();
    const std::string& Path() const { return path_; }

    // The stored 32-bit integer; defaultValue when missing or not an integer.
    int GetProfileInt(const std::string& section, const std::string& key, int defaultValue) const;
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue = {}) const;
    // Create folder, file, section and key as needed; false when the file could not be written.
    bool WriteProfileInt(const std::string& section, const std::string& key, int value);
    bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value);
    // Reads and replaces one text under the profile's lock (see UpdatePrivateProfileString);
    // change gets the stored text (empty when missing) and returns the one to store.
    bool UpdateProfileString(const std::string& section, const std::string& key,
                             const std::function<std::string(const std::string& stored)>& change);

    // SETTINGS/XMLPATH: output folder of the SEPA files.
    std::string GetOutputFolder() const { return GetProfileString("SETTINGS", "XMLPATH"); }
    bool SetOutputFolder(const std::string& folder) { return WriteProfileString("SETTINGS", "XMLPATH", folder); }
    // SETTINGS/MANDATEFILE: the mandate file imported last.
    std::string GetMandateFile() const { return GetProfileString("SETTINGS", "MANDATEFILE"); }
    bool SetMandateFile(const std::string& path) { return WriteProfileString("SETTINGS", "MANDATEFILE", path); }
    // SETTINGS/FORMAT: the delivery form last used, as stored (default 2).
    int GetDeliveryForm() const { return GetProfileInt("SETTINGS", "FORMAT", static_cast<int>(DeliveryForm::Standard)); }
    bool SetDeliveryForm(DeliveryForm form) { return WriteProfileInt("SETTINGS", "FORMAT", static_cast<int>(form)); }
    // SETTINGS/USEVWZ: match mandates also by the first remittance line (default off).
    bool GetUseFirstRemittanceLine() const { return GetProfileInt("SETTINGS", "USEVWZ", 0) != 0; }
    bool SetUseFirstRemittanceLine(bool use) { return WriteProfileInt("SETTINGS", "USEVWZ", use ? 1 : 0); }
    // SETTINGS/UPDATE: look for a new version at start-up (default on).
    bool GetOnlineUpdate() const { return GetProfileInt("SETTINGS", "UPDATE", 1) != 0; }
    bool SetOnlineUpdate(bool check) { return WriteProfileInt("SETTINGS", "UPDATE", check ? 1 : 0); }
    // SEPACONT/NOCRLF: hash container messages with LF line ends (default on); never written.
    bool GetHashWithoutCr() const { return GetProfileInt("SEPACONT", "NOCRLF", 1) != 0; }

    // SETTINGS/IBANONLY: leave the counterparty's BIC out where the version allows it (default off).
    bool GetIbanOnly() const { return GetProfileInt("SETTINGS", "IBANONLY", 0) != 0; }
    bool SetIbanOnly(bool ibanOnly) { return WriteProfileInt("SETTINGS", "IBANONLY", ibanOnly ? 1 : 0); }

    // What the foreign-payment (AXZ) format leaves open, kept until changed:
    // SETTINGS/AXZNURG: payments of kind 00 with service level NURG (default off: no PmtTpInf).
    bool GetAxzNurg() const { return GetProfileInt("SETTINGS", "AXZNURG", 0) != 0; }
    bool SetAxzNurg(bool nurg) { return WriteProfileInt("SETTINGS", "AXZNURG", nurg ? 1 : 0); }
    // SETTINGS/AXZPRIORITY: urgent payments with InstrPrty HIGH (default off: service level URGP).
    bool GetAxzUrgentPriority() const { return GetProfileInt("SETTINGS", "AXZPRIORITY", 0) != 0; }
    bool SetAxzUrgentPriority(bool priority) { return WriteProfileInt("SETTINGS", "AXZPRIORITY", priority ? 1 : 0); }
    // SETTINGS/AXZCHRGSACCT: a separate charges account as ChrgsAcct (default on).
    bool GetAxzChargesAccount() const { return GetProfileInt("SETTINGS", "AXZCHRGSACCT", 1) != 0; }
    bool SetAxzChargesAccount(bool write) { return WriteProfileInt("SETTINGS", "AXZCHRGSACCT", write ? 1 : 0); }

private:
    std::string path_;
};

// The profile of this process: bound to DefaultPath() on first use unless bound before.
CAppProfile& ApplicationProfile();
// Binds the process's profile to another file (tests, the command line's --profile).
void BindApplicationProfile(const std::string& path);
