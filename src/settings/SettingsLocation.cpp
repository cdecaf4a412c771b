#include "settings/SettingsLocation.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "platform/CFile.h"
#include "ui/CHvException.h"
#include "platform/IniDocument.h"
#include "platform/ShellFolders.h"
#include "settings/RegistryTree.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSettingsFileName = "Orbelin.INI";
constexpr const char* kFormatFileName = "FORMAT.INI";

std::mutex locationMutex;
SettingsLocation currentLocation;

bool MakeFolder(const std::string& folder)
{
    return mkdir(folder.c_str(), 0777) == 0;
}

bool EntryExists(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// Copies without ever replacing a file at the destination, and without leaving a partial copy
// there when the copy breaks off: the data go to a temporary name first and are linked into
// place only when complete.
bool CopyWithoutOverwriting(const std::string& from, const std::string& to)
{
    std::string content;
    if (!ReadWholeFile(from, content))
        return false;
    const std::string temp = to + ".part" + std::to_string(getpid());
    unlink(temp.c_str());
    if (!ReplaceFileContent(temp, content))
        return false;
    bool linked = link(temp.c_str(), to.c_str()) == 0;
    unlink(temp.c_str());
    return linked;
}

}  // namespace

std::string SettingsPlaceText(SettingsPlace place)
{
    switch (place) {
    case SettingsPlace::Common: return "gemeinsamer Einstellungsordner";
    case SettingsPlace::Program: return "Programmordner";
    case SettingsPlace::User: return "Benutzerordner";
    case SettingsPlace::Named: return "Ordner aus ORBELIN_SETTINGS_DIR";
    }
    return {};
}

std::string SettingsPlaceWord(SettingsPlace place)
{
    switch (place) {
    case SettingsPlace::Common: return "common";
    case SettingsPlace::Program: return "program";
    case SettingsPlace::User: return "user";
    case SettingsPlace::Named: return "named";
    }
    return {};
}

bool IsInstalledProgramFolder(const std::string& programFolder)
{
    return !programFolder.empty() && DirectoryExists(programFolder + "../share/orbelin");
}

SettingsPlaces SettingsPlaces::FromSystem()
{
    SettingsPlaces places;
    places.commonFolder = GetCommonAppDataFolder();
    places.programFolder = GetProgramFolder();
    places.userDataFolder = GetUserDataFolder();
    places.installed = IsInstalledProgramFolder(places.programFolder);
    if (const char* folder = std::getenv("ORBELIN_SETTINGS_DIR"); folder != nullptr)
        places.overrideFolder = folder;
    return places;
}

std::string SettleSettingsFolder(const std::string& commonFolder)
{
    if (commonFolder.empty())
        return {};
    const std::string oldFolderA = commonFolder + "/Tovanek Brask/Orbelin";
    const std::string oldFolderB = commonFolder + "/Ulmacor/Orbelin";

    std::string folder = commonFolder + "/Halvoric";
    if (!EntryExists(folder) && !MakeFolder(folder))
        return {};
    folder += "/Orbelin";
    if (DirectoryExists(folder))
        return folder;

    std::string oldFile;
    std::string oldFolder = oldFolderA;
    if (FileExists(oldFolderA + "/" + kSettingsFileName)) {
        oldFile = oldFolderA + "/" + kSettingsFileName;
    } else if (FileExists(oldFolderB + "/" + kSettingsFileName)) {
        oldFile = oldFolderB + "/" + kSettingsFileName;
        oldFolder = oldFolderB;
    }

    if (!MakeFolder(folder))
        return {};
    // The old file is deleted only once the new one is complete; otherwise it stays untouched.
    if (!oldFile.empty() && CopyWithoutOverwriting(oldFile, folder + "/" + kSettingsFileName))
        unlink(oldFile.c_str());
    // rmdir removes only empty folders, which is exactly what is wanted here.
    if (rmdir(oldFolder.c_str()) == 0)
        rmdir(FolderOf(oldFolder).c_str());
    return folder;
}

SettingsLocation LocateSettingsFile(const std::string& settingsFolder, const SettingsPlaces& places)
{
    SettingsLocation location;
    location.settingsFolder = settingsFolder;
    std::string folder = !settingsFolder.empty() ? settingsFolder + "/" : places.installed ? std::string() : places.programFolder;
    location.place = settingsFolder.empty() ? SettingsPlace::Program : SettingsPlace::Common;
    bool usable = !folder.empty() && (IsWritableFolder(folder) || FileExists(folder + kSettingsFileName));
    if (!usable && !places.userDataFolder.empty()) {
        std::string userFolder = places.userDataFolder + "/Halvoric/Orbelin";
        std::error_code ignored;
        fs::create_directories(userFolder, ignored);
        folder = userFolder + "/";
        location.userFallback = true;
        location.place = SettingsPlace::User;
    }
    if (folder.empty())
        return location;   // nowhere to keep settings: the readers use their defaults
    location.settingsFilePath = folder + kSettingsFileName;
    location.formatIniPath = folder + kFormatFileName;
    return location;
}

int ImportRegistryProfile(CRegistry& registry, CAppProfile& profile)
{
    if (profile.Path().empty() || FileExists(profile.Path()) ||
        !registry.KeyExists(RegistryRoot::CurrentUser, kProfileRegistryKey))
        return 0;
    int imported = 0;
    std::vector<std::string> sections;
    registry.EnumSubKeys(RegistryRoot::CurrentUser, kProfileRegistryKey, sections);
    for (const auto& section : sections) {
        std::vector<RegistryValue> values;
        registry.EnumValues(RegistryRoot::CurrentUser, std::string(kProfileRegistryKey) + "\\" + section, values);
        for (const auto& value : values) {
            bool written = false;
            if (auto number = value.AsDword()) {
                written = profile.WriteProfileInt(section, value.name, static_cast<std::int32_t>(*number));
            } else if (value.type == RegistryType::kString || value.type == RegistryType::kExpandString) {
                // Strings were stored with their terminator.
                std::string text = value.data.substr(0, value.data.find('\0'));
                written = IsOneLine(text) && profile.WriteProfileString(section, value.name, text);
            }
            imported += written ? 1 : 0;
        }
    }
    return imported;
}

SettingsLocation SettleSettingsAtStartUp(const SettingsPlaces& places, CRegistry* registry,
                                         CAppProfile& profile)
{
    SettingsLocation location;
    if (!places.overrideFolder.empty()) {
        // A share that is not mounted or a typo must not turn into an empty folder: the run would
        // go on without the user's stored IBANs and BICs.
        if (!DirectoryExists(places.overrideFolder))
            throw CHvException("Der Einstellungsordner " + places.overrideFolder +
                               " (ORBELIN_SETTINGS_DIR) existiert nicht oder ist kein Ordner. Bitte legen Sie ihn an "
                               "oder korrigieren Sie den Namen.");
        location.settingsFolder = places.overrideFolder;
        location.place = SettingsPlace::Named;
        location.settingsFilePath = places.overrideFolder + "/" + kSettingsFileName;
        location.formatIniPath = places.overrideFolder + "/" + kFormatFileName;
    } else {
        location = LocateSettingsFile(SettleSettingsFolder(places.commonFolder), places);
        if (registry != nullptr) {
            TakeOverRegistrySettings(*registry);
            ImportRegistryProfile(*registry, profile);
        }
    }
    SetSettingsLocation(location);
    return location;
}

SettingsLocation SettleSettingsAtStartUp()
{
    std::string storeFile = CRegistry::DefaultStoreFile();
    CRegistry registry(storeFile);
    return SettleSettingsAtStartUp(SettingsPlaces::FromSystem(), storeFile.empty() ? nullptr : &registry,
                                   ApplicationProfile());
}

std::string SettledSettingsFilePath()
{
    static const std::string path = SettleSettingsAtStartUp().settingsFilePath;
    return path;
}

std::string SettingsFilePath()
{
    std::lock_guard lock(locationMutex);
    return currentLocation.settingsFilePath;
}

std::string FormatIniPath()
{
    std::lock_guard lock(locationMutex);
    return currentLocation.formatIniPath;
}

void SetSettingsLocation(const SettingsLocation& location)
{
    std::lock_guard lock(locationMutex);
    currentLocation = location;
}
