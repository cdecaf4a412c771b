#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// Private-profile access to INI files ("Orbelin.INI", FORMAT.INI): case-insensitive section and
// key names, one-line values, reads cached until the file changes, atomic writes.

// The value, cut to maxLength − 1 characters like the old buffer-based reads; defaultValue when
// the file, section or key is missing.
std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& path,
                                    std::size_t maxLength = 4096);
// The value read as a decimal integer (leading digits, optional sign); defaultValue when missing.
int GetPrivateProfileInt(const std::string& section, const std::string& key, int defaultValue,
                         const std::string& path);
// Every entry of a file at once, as the reads above see it, for a caller that looks up many keys:
// the key of an entry is made by MakeProfileLookupKey. Empty when the file is missing.
using ProfileEntries = std::unordered_map<std::string, std::string>;
ProfileEntries ReadPrivateProfileEntries(const std::string& path);
void MakeProfileLookupKey(std::string& out, std::string_view section, std::string_view key);
// A value read as GetPrivateProfileInt reads it; defaultValue for an empty one.
int ProfileIntOf(std::string_view text, int defaultValue);
// Creates file, section and key as needed; no value (nullopt) removes the key. Returns false
// when the file could not be written; the existing file is then left as it was.
bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::optional<std::string>& value, const std::string& path);
// Read, change and write one key while holding the lock that every writer of the folder takes,
// so that no other process writes in between. change gets the current value (nullopt when the
// key is missing) and returns the new one (nullopt removes the key).
using ProfileChange = std::function<std::optional<std::string>(const std::optional<std::string>& current)>;
bool UpdatePrivateProfileString(const std::string& section, const std::string& key, const std::string& path,
                                const ProfileChange& change);
// Reads look at the file on disk again at most every quarter second (our own writes are seen
// at once); this makes the next read of every file look, e.g. when another program is known to
// have changed one.
void RefreshPrivateProfileCache();
