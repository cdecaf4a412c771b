#include "app/RecentPaths.h"

#include <algorithm>
#include <filesystem>

#include "settings/AppProfile.h"

namespace {

const char kSection[] = "RECENT";

}  // namespace

CRecentPaths::CRecentPaths(CAppProfile& profile, std::string stem, std::size_t limit)
    : profile_(profile), stem_(std::move(stem)), limit_(limit)
{
}

std::vector<std::string> CRecentPaths::Entries() const
{
    std::vector<std::string> entries;
    for (std::size_t i = 1; i <= limit_; ++i) {
        std::string path = profile_.GetProfileString(kSection, stem_ + std::to_string(i));
        if (!path.empty() && std::find(entries.begin(), entries.end(), path) == entries.end())
            entries.push_back(std::move(path));
    }
    return entries;
}

void CRecentPaths::Use(const std::string& path)
{
    if (path.empty())
        return;
    std::vector<std::string> entries = Entries();
    entries.erase(std::remove(entries.begin(), entries.end(), path), entries.end());
    entries.insert(entries.begin(), path);
    Store(entries);
}

std::size_t CRecentPaths::DropMissing()
{
    std::vector<std::string> entries = Entries();
    const std::size_t before = entries.size();
    const bool folders = stem_ == "FOLDER";
    std::erase_if(entries, [folders](const std::string& path) { return !RecentPathExists(path, folders); });
    if (entries.size() != before)
        Store(entries);
    return before - entries.size();
}

void CRecentPaths::Store(const std::vector<std::string>& entries)
{
    // Every key is written, the unused ones empty, so that no older entry comes back.
    for (std::size_t i = 0; i < limit_; ++i)
        profile_.WriteProfileString(kSection, stem_ + std::to_string(i + 1), i < entries.size() ? entries[i] : "");
}

bool RecentPathExists(const std::string& path, bool folder)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    return folder ? std::filesystem::is_directory(status) : std::filesystem::is_regular_file(status);
}
