#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A small hierarchical key store in the manner of the Windows registry: keys under a few root
// keys, each key holding named, typed values and subkeys; names compare without regard to case.
// On Linux it is kept in one file; each operation reads it, and each change rewrites it under a
// folder lock, so several processes can use it.

enum class RegistryRoot {
    ClassesRoot,
    CurrentUser,
    LocalMachine,
    Users,
    PerformanceData,
    CurrentConfig,
    DynData,
};

// The long root name ("HKEY_CURRENT_USER").
const char* RegistryRootName(RegistryRoot root);

// Result codes, with the numbers the Windows functions use.
namespace RegistryResult {
constexpr long kSuccess = 0;
constexpr long kFileNotFound = 2;      // key missing
constexpr long kAccessDenied = 5;      // key still has subkeys
constexpr long kInvalidHandle = 6;     // no such root key
constexpr long kWriteFault = 29;       // the store file could not be written
constexpr long kReadFault = 30;        // the store file could not be read
constexpr long kInvalidParameter = 87;
constexpr long kMoreData = 234;        // a name or value does not fit the caller's buffer
}  // namespace RegistryResult

// Value types (the numbers of the Windows constants).
namespace RegistryType {
constexpr std::uint32_t kNone = 0;
constexpr std::uint32_t kString = 1;
constexpr std::uint32_t kExpandString = 2;
constexpr std::uint32_t kBinary = 3;
constexpr std::uint32_t kDword = 4;
constexpr std::uint32_t kMultiString = 7;
constexpr std::uint32_t kQword = 11;
}  // namespace RegistryType

struct RegistryValue {
    std::string name;
    std::uint32_t type = RegistryType::kNone;
    std::string data;   // raw bytes: a string without terminator, a DWORD as 4 little-endian bytes

    static RegistryValue String(std::string name, std::string text);
    static RegistryValue Dword(std::string name, std::uint32_t number);
    // The number of a DWORD value; nullopt for other types.
    std::optional<std::uint32_t> AsDword() const;
    bool operator==(const RegistryValue&) const = default;
};

class CRegistry {
public:
    explicit CRegistry(std::string storeFile) : storeFile_(std::move(storeFile)) {}
    // $ORBELIN_REGISTRY_FILE, else "registry.ini" in the user's configuration folder + "/Halvoric".
    static std::string DefaultStoreFile();
    const std::string& StoreFile() const { return storeFile_; }

    // subKey is a path of names separated by backslashes, relative to the root; empty = the root.
    bool KeyExists(RegistryRoot root, const std::string& subKey) const;
    // Creates the key and any missing keys above it; an existing key is opened.
    long CreateKey(RegistryRoot root, const std::string& subKey);
    // Deletes one key with its values; fails with kAccessDenied while it has subkeys.
    long DeleteKey(RegistryRoot root, const std::string& subKey);
    long EnumSubKeys(RegistryRoot root, const std::string& subKey, std::vector<std::string>& names) const;
    long EnumValues(RegistryRoot root, const std::string& subKey,
                    std::vector<RegistryValue>& values) const;
    long GetValue(RegistryRoot root, const std::string& subKey, const std::string& name,
                  RegistryValue& value) const;
    // Creates or replaces the value; the key must exist.
    long SetValue(RegistryRoot root, const std::string& subKey, const RegistryValue& value);

private:
    std::string storeFile_;
};
