/*
 * Resolves the folders the program uses from environment variables, falling back to the home
 * folder, the password database and fixed paths.
 */
#include "platform/ShellFolders.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string HomeFolder()
{
    // HOME wins when set and non-empty. Otherwise the account's entry from getpwuid is used, and
    // the result is empty when neither gives a folder.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr)
        return user->pw_dir;
    return {};
}

// XDG: a variable that is unset, empty or not absolute is ignored.
std::string XdgFolder(const char* variable, const char* belowHome)
{
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/')
        return value;
    std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/" + belowHome;
}

}  // namespace

std::string GetCommonAppDataFolder()
{
    // Unlike the XDG variables, a set but empty value is returned as it is.
    if (const char* value = std::getenv("ORBELIN_COMMON_APPDATA"); value != nullptr)
        return value;
    return "/var/lib";
}

std::string GetProgramFolder()
{
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !program.has_parent_path())
        return {};
    std::string folder = program.parent_path().string();
    // The trailing slash is added except for "/", which already ends in one.
    return folder == "/" ? folder : folder + "/";
}

std::string GetUserConfigFolder()
{
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}

std::string GetUserDataFolder()
{
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

bool IsWritableFolder(const std::string& folder)
{
    struct stat info {};
    // Creating entries in a directory needs search permission as well as write permission.
    return !folder.empty() && stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           access(folder.c_str(), W_OK | X_OK) == 0;
}
