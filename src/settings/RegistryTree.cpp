#include "settings/RegistryTree.h"

#include <vector>

#include "platform/IniDocument.h"

namespace {

struct RootAlias {
    const char* longName;
    const char* shortName;
    RegistryRoot root;
};

constexpr RootAlias kRoots[] = {
    {"HKEY_CLASSES_ROOT", "HKCR", RegistryRoot::ClassesRoot},
    {"HKEY_CURRENT_USER", "HKCU", RegistryRoot::CurrentUser},
    {"HKEY_LOCAL_MACHINE", "HKLM", RegistryRoot::LocalMachine},
    {"HKEY_USERS", "HKU", RegistryRoot::Users},
    {"HKEY_PERFORMANCE_DATA", "HKPD", RegistryRoot::PerformanceData},
    {"HKEY_CURRENT_CONFIG", "HKCC", RegistryRoot::CurrentConfig},
    {"HKEY_DYN_DATA", "HKDD", RegistryRoot::DynData},
};

std::string Folded(std::string_view text)
{
    std::string out;
    AppendFolded(out, text);
    return out;
}

std::string Child(const std::string& subKey, const std::string& name)
{
    return subKey.empty() ? name : subKey + "\\" + name;
}

// True when inner is the key outer or lies below it; copying a tree into itself never ends.
bool IsSameOrBelow(const RegistryPath& inner, const RegistryPath& outer)
{
    if (inner.root != outer.root)
        return false;
    std::string innerKey = Folded(inner.subKey), outerKey = Folded(outer.subKey);
    if (outerKey.empty() || innerKey == outerKey)
        return true;
    return innerKey.size() > outerKey.size() && innerKey.compare(0, outerKey.size(), outerKey) == 0 &&
           innerKey[outerKey.size()] == '\\';
}

// Copies values and subkeys; returns kSuccess when every one arrived, else the first error.
long CopyKey(CRegistry& registry, RegistryRoot sourceRoot, const std::string& source,
             RegistryRoot destinationRoot, const std::string& destination)
{
    if (!registry.KeyExists(sourceRoot, source))
        return RegistryResult::kFileNotFound;
    long result = registry.CreateKey(destinationRoot, destination);
    if (result != RegistryResult::kSuccess)
        return result;

    long firstError = RegistryResult::kSuccess;
    auto note = [&firstError](long code) {
        if (firstError == RegistryResult::kSuccess)
            firstError = code;
    };
    std::vector<RegistryValue> values;
    result = registry.EnumValues(sourceRoot, source, values);
    if (result != RegistryResult::kSuccess)
        return result;
    for (const auto& value : values) {
        if (value.name.size() > kMaxRegistryNameLength || value.data.size() > kMaxRegistryDataLength) {
            note(RegistryResult::kMoreData);
            continue;
        }
        if (long code = registry.SetValue(destinationRoot, destination, value); code != RegistryResult::kSuccess)
            note(code);
    }
    std::vector<std::string> subKeys;
    result = registry.EnumSubKeys(sourceRoot, source, subKeys);
    if (result != RegistryResult::kSuccess)
        return result;
    for (const auto& name : subKeys) {
        if (name.size() > kMaxRegistryNameLength) {
            note(RegistryResult::kMoreData);
            continue;
        }
        if (long code = CopyKey(registry, sourceRoot, Child(source, name), destinationRoot,
                                Child(destination, name));
            code != RegistryResult::kSuccess)
            note(code);
    }
    return firstError;
}

}  // namespace

RegistryPath ParseRegistryPath(const std::string& path)
{
    std::string trimmed = path;
    while (!trimmed.empty() && trimmed.back() == '\\')
        trimmed.pop_back();
    std::size_t slash = trimmed.find('\\');
    std::string rootName = trimmed.substr(0, slash);
    RegistryPath result;
    result.subKey = slash == std::string::npos ? std::string() : trimmed.substr(slash + 1);
    if (rootName.size() > kMaxRegistryNameLength)
        return result;
    for (const auto& alias : kRoots)
        if (Folded(rootName) == Folded(alias.longName) || Folded(rootName) == Folded(alias.shortName))
            result.root = alias.root;
    return result;
}

long DeleteRegistryTree(CRegistry& registry, RegistryRoot root, const std::string& subKey)
{
    std::size_t slash = subKey.find_last_of('\\');
    std::string parent = slash == std::string::npos ? std::string() : subKey.substr(0, slash);
    if (!registry.KeyExists(root, parent))
        return RegistryResult::kFileNotFound;
    long result = registry.DeleteKey(root, subKey);
    if (result != RegistryResult::kAccessDenied)
        return result;
    std::vector<std::string> subKeys;
    registry.EnumSubKeys(root, subKey, subKeys);
    for (const auto& name : subKeys)
        DeleteRegistryTree(registry, root, Child(subKey, name));   // failures: skip that subkey
    return registry.DeleteKey(root, subKey);
}

long CopyRegistryTree(CRegistry& registry, const std::string& sourcePath,
                      const std::string& destinationPath)
{
    RegistryPath source = ParseRegistryPath(sourcePath);
    RegistryPath destination = ParseRegistryPath(destinationPath);
    if (!source.root || !destination.root)
        return RegistryResult::kInvalidHandle;
    if (IsSameOrBelow(destination, source))
        return RegistryResult::kInvalidParameter;
    long result = CopyKey(registry, *source.root, source.subKey, *destination.root, destination.subKey);
    if (result != RegistryResult::kSuccess)
        return result;
    return DeleteRegistryTree(registry, *source.root, source.subKey);
}

std::optional<std::string> TakeOverRegistrySettings(CRegistry& registry)
{
    if (registry.KeyExists(RegistryRoot::CurrentUser, kProfileRegistryKey))
        return std::nullopt;
    for (const char* oldKey : {"Software\\Tovanek Brask\\Orbelin", "Software\\Ulmacor Brask\\Orbelin"}) {
        if (registry.KeyExists(RegistryRoot::CurrentUser, oldKey)) {
            std::string source = std::string("HKCU\\") + oldKey;
            CopyRegistryTree(registry, source, std::string("HKCU\\") + kProfileRegistryKey);
            return source;
        }
    }
    return std::nullopt;
}
