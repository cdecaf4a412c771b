#pragma once
#include <string>

// Folders the system gives the program. Paths come without a trailing slash unless noted.

// The folder shared by all users for application data: $ORBELIN_COMMON_APPDATA when set
// (empty when it is set to nothing: no common folder on this machine), otherwise /var/lib.
std::string GetCommonAppDataFolder();

// The folder of the running program file, with its trailing slash; empty when unknown.
std::string GetProgramFolder();

// Per-user folders of the XDG layout: $XDG_CONFIG_HOME or ~/.config, $XDG_DATA_HOME or
// ~/.local/share. Empty when neither the variable nor a home folder is known.
std::string GetUserConfigFolder();
std::string GetUserDataFolder();

// True when files can be created in the folder.
bool IsWritableFolder(const std::string& folder);
