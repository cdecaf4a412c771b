#pragma once
#include <string>

#include "platform/Registry.h"
#include "settings/AppProfile.h"

// Where the settings file "Orbelin.INI" lives, and taking over the places of earlier editions.

// The folders the decision depends on; FromSystem() asks the platform.
struct SettingsPlaces {
    std::string commonFolder;     // shared application data; empty = unavailable
    std::string programFolder;    // folder of the program file, with its trailing slash
    std::string userDataFolder;   // the user's data folder (XDG), for the Linux fallback
    std::string overrideFolder;   // $ORBELIN_SETTINGS_DIR: use this folder, decide nothing
    // The program runs from an installation (share/orbelin beside its bin folder) and never writes
    // into its own folder; a program in a build tree or a folder of its own may keep its settings there.
    bool installed = false;

    static SettingsPlaces FromSystem();
};

// Which rule chose the settings file, as "orbelin-cli settings" tells it.
enum class SettingsPlace {
    Common,     // the shared settings folder
    Program,    // beside the program (build tree, portable folder)
    User,       // the user's data folder (XDG)
    Named,      // $ORBELIN_SETTINGS_DIR
};

// "gemeinsamer Ordner", ...; the JSON word is "common", "program", "user" or "named".
std::string SettingsPlaceText(SettingsPlace place);
std::string SettingsPlaceWord(SettingsPlace place);

// True when the program in programFolder (with trailing slash) is installed: its data folder
// ../share/orbelin exists.
bool IsInstalledProgramFolder(const std::string& programFolder);

struct SettingsLocation {
    std::string settingsFolder;     // the shared settings folder; empty when unavailable
    std::string settingsFilePath;   // the settings file to use
    std::string formatIniPath;      // FORMAT.INI, found by the same rule
    bool userFallback = false;      // true: neither shared nor program folder could be written
    SettingsPlace place = SettingsPlace::Common;
};

// commonFolder + "/Halvoric/Orbelin", created on first use, taking over the settings file of an
// earlier edition; empty when the folders cannot be created.
std::string SettleSettingsFolder(const std::string& commonFolder);

// The settings file in settingsFolder, else next to the program (not when installed); when that
// folder cannot be written and holds no settings file, one in the user's data folder +
// "/Halvoric/Orbelin".
SettingsLocation LocateSettingsFile(const std::string& settingsFolder, const SettingsPlaces& places);

// When the profile file does not exist yet, fills it from the profile key of the registry store
// (after TakeOverRegistrySettings moved an old edition's key there). Returns the number of
// values taken.
int ImportRegistryProfile(CRegistry& registry, CAppProfile& profile);

// Everything start-up does about settings, once per process: settles the settings folder, takes
// over the old registry key, and makes the result the process's settings file path.
// $ORBELIN_SETTINGS_DIR, when set, names the folder of the settings file directly (tests, the
// command line, portable installs); nothing is taken over then, and a folder of that name that
// does not exist raises CHvException instead of being created.
SettingsLocation SettleSettingsAtStartUp();
SettingsLocation SettleSettingsAtStartUp(const SettingsPlaces& places, CRegistry* registry,
                                         CAppProfile& profile);

// Settles the settings at the first call in this process (SettleSettingsAtStartUp), then always
// answers with the settings file chosen then.
std::string SettledSettingsFilePath();

// The settings file of this process; empty until start-up settled it. Readers treat an empty
// path as "no settings" and use their defaults.
std::string SettingsFilePath();
std::string FormatIniPath();
void SetSettingsLocation(const SettingsLocation& location);
