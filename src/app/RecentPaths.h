#pragma once
#include <string>
#include <vector>

class CAppProfile;

// The input files or output folders used last, newest first, kept in the application profile
// (section RECENT, keys <stem>1, <stem>2, ...) so that they survive a restart.
class CRecentPaths {
public:
    // stem: "FILE" or "FOLDER"; at most limit entries are kept.
    CRecentPaths(CAppProfile& profile, std::string stem, std::size_t limit);

    // The stored entries, newest first.
    std::vector<std::string> Entries() const;
    // Puts path first (moving it up when it is there already) and drops what passes the limit.
    void Use(const std::string& path);
    // Drops the entries whose file or folder no longer exists; how many were dropped.
    std::size_t DropMissing();

private:
    void Store(const std::vector<std::string>& entries);

    CAppProfile& profile_;
    std::string stem_;
    std::size_t limit_;
};

// Whether a recent file (a regular file) or folder is still there.
bool RecentPathExists(const std::string& path, bool folder);
