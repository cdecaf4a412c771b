#pragma once
#include <optional>
#include <string>

#include "platform/Registry.h"

// Moving a whole registry tree, used to take over the application profile of earlier editions.

// Longest key or value name the copy handles, and the largest value data; larger ones fail to
// copy and keep their source in place.
constexpr std::size_t kMaxRegistryNameLength = 292;
constexpr std::size_t kMaxRegistryDataLength = 65536;

struct RegistryPath {
    std::optional<RegistryRoot> root;   // none: unknown root name
    std::string subKey;
};

// "HKCU\Software\X\" → current user root, "Software\X". Root names long or short, any case.
RegistryPath ParseRegistryPath(const std::string& path);

// Copies every value and subkey of source below destination (created as needed); only when all
// of it arrived is the source deleted. Returns kSuccess or the first error met.
long CopyRegistryTree(CRegistry& registry, const std::string& sourcePath,
                      const std::string& destinationPath);

// Deletes the key with everything below it; a subkey that cannot be deleted is skipped.
long DeleteRegistryTree(CRegistry& registry, RegistryRoot root, const std::string& subKey);

// Registry location of the application profile, and the keys of the earlier editions.
inline constexpr const char* kProfileRegistryKey = "Software\\Halvoric\\Orbelin";

// At start-up: when the profile key is missing but an earlier edition's key exists, its tree is
// moved over. Returns the path of the key taken over, or nullopt when there was nothing to do;
// failures are not reported.
std::optional<std::string> TakeOverRegistrySettings(CRegistry& registry);
