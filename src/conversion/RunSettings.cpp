#include "conversion/RunSettings.h"

#include <cstdlib>
#include <filesystem>

#include "settings/PrivateProfile.h"

namespace {

namespace fs = std::filesystem;

std::string EnvironmentOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::string(value) : fallback;
}

std::string Home()
{
    return EnvironmentOr("HOME", ".");
}

// The folder is made on first use; a folder that cannot be made leaves writes failing silently.
std::string InFolder(const fs::path& folder, const char* file)
{
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return (folder / file).string();
}

std::string ProfilePath()
{
    fs::path folder = fs::path(EnvironmentOr("XDG_CONFIG_HOME", Home() + "/.config")) / "Halvoric" / "Orbelin";
    return InFolder(folder, "profile.ini");
}

}  // namespace

std::string RunSettingsFilePath()
{
    const char* common = std::getenv("ORBELIN_COMMON_APPDATA");
    fs::path folder = common != nullptr && *common != '\0'
                          ? fs::path(common) / "Halvoric" / "Orbelin"
                          : fs::path(EnvironmentOr("XDG_DATA_HOME", Home() + "/.local/share")) / "Halvoric" / "Orbelin";
    return InFolder(folder, "Orbelin.INI");
}

void StoreOutputFolder(const std::string& folder)
{
    WritePrivateProfileString("SETTINGS", "XMLPATH", folder, ProfilePath());
}

void StoreDeliveryForm(int deliveryForm)
{
    WritePrivateProfileString("SETTINGS", "FORMAT", std::to_string(deliveryForm), ProfilePath());
}

void StoreUseFirstRemittanceLine(bool on)
{
    WritePrivateProfileString("SETTINGS", "USEVWZ", on ? "1" : "0", ProfilePath());
}

std::string ReadStoredCreditorId(const std::string& settingsFilePath, const std::string& partyKey)
{
    if (settingsFilePath.empty())
        return "";
    return GetPrivateProfileString("CREDIT", partyKey, "", settingsFilePath, 35);
}

void StoreCreditorId(const std::string& settingsFilePath, const std::string& partyKey, const std::string& creditorId)
{
    if (!settingsFilePath.empty())
        WritePrivateProfileString("CREDIT", partyKey, creditorId, settingsFilePath);
}

int ContainerNoCrLf()
{
    return GetPrivateProfileInt("SEPACONT", "NOCRLF", 1, ProfilePath());
}

std::string StoredOutputFolder()
{
    return GetPrivateProfileString("SETTINGS", "XMLPATH", "", ProfilePath());
}

int StoredDeliveryForm()
{
    int form = GetPrivateProfileInt("SETTINGS", "FORMAT", 2, ProfilePath());
    return form == 1 ? 1 : 2;
}

bool StoredUseFirstRemittanceLine()
{
    return GetPrivateProfileInt("SETTINGS", "USEVWZ", 0, ProfilePath()) != 0;
}

void StoreMandateFile(const std::string& path)
{
    WritePrivateProfileString("SETTINGS", "MANDATEFILE", path, ProfilePath());
}
