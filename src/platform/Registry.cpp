/*
 * Keeps a case-insensitive key tree in one INI file. Every public call loads the whole file into a
 * map keyed by the folded full path. Each change goes through Modify, which reloads the file under
 * the lock before applying the change function. Key paths are built by SplitPath and FullPath from
 * a root name and backslash-separated parts. Root keys are never stored and are treated as always
 * present. Names and values pass through Escape and EncodeValue when saved, and through Unescape
 * and DecodeValue when loaded.
 */
#include "platform/Registry.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "platform/AtomicFile.h"
#include "platform/IniDocument.h"
#include "platform/ShellFolders.h"

// The store file is an INI file: one section per key, named with the full path of the key
// ("HKEY_CURRENT_USER\Software\..."), one entry per value: escaped name = type ":" data.
// Strings and DWORDs stay readable; other types are written in hex.

namespace {

// Listed in the order of the RegistryRoot enumerators, because RegistryRootName and RootOfPath
// convert between the two by index.
constexpr const char* kRootNames[] = {
    "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS",
    "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA",
};

struct KeyData {
    std::string path;   // as first created, for display and saving
    std::vector<RegistryValue> values;
};
// Folded full path → key. Root keys are not stored; they always exist.
using Store = std::map<std::string, KeyData>;

std::string Folded(std::string_view text)
{
    std::string out;
    AppendFolded(out, text);
    return out;
}

std::vector<std::string> SplitPath(const std::string& subKey)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Empty parts are dropped, so "\Software\\Foo\" yields Software and Foo. Letting start reach
    // the size picks up the last part, and an empty input gives no parts.
    while (start <= subKey.size()) {
        std::size_t end = subKey.find('\\', start);
        if (end == std::string::npos)
            end = subKey.size();
        if (end > start)
            parts.push_back(subKey.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Joins the root name with the first count parts, so CreateKey can build every ancestor from one
// split. A count of 0 gives the bare root name.
std::string FullPath(RegistryRoot root, const std::vector<std::string>& parts, std::size_t count)
{
    std::string path = RegistryRootName(root);
    for (std::size_t i = 0; i < count; ++i)
        path += "\\" + parts[i];
    return path;
}

std::string FullPath(RegistryRoot root, const std::string& subKey)
{
    auto parts = SplitPath(subKey);
    return FullPath(root, parts, parts.size());
}

bool IsRootPath(const std::string& fullPath)
{
    return fullPath.find('\\') == std::string::npos;
}

char HexDigit(int value)
{
    return "0123456789ABCDEF"[value & 15];
}

int HexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return -1;
}

// Percent-escapes what the INI syntax would change or drop: line breaks and other control
// bytes, the characters with a meaning in the syntax, blanks at either end.
std::string Escape(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char ch = static_cast<unsigned char>(text[i]);
        // Blanks are escaped only at the two ends, where the INI syntax would drop them. Blanks
        // inside the text stay readable.
        bool edgeBlank = (ch == ' ' || ch == '\t') && (i == 0 || i + 1 == text.size());
        // '%' is escaped so Unescape never misreads literal text. '@' is escaped so a real name
        // "@" is saved as "%40" and stays apart from the "@" that marks the unnamed value. For
        // example, "a=b" becomes "a%3Db".
        if (ch < 0x20 || ch == 0x7F || edgeBlank || std::string_view("%=[];#\"@").find(static_cast<char>(ch)) !=
                                                        std::string_view::npos) {
            out.push_back('%');
            out.push_back(HexDigit(ch >> 4));
            out.push_back(HexDigit(ch));
        } else {
            out.push_back(static_cast<char>(ch));
        }
    }
    return out;
}

std::string Unescape(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string EncodeValue(const RegistryValue& value)
{
    // The type number comes first. DWORD 5 becomes "4:#5", and the string "a=b" becomes "1:a%3Db".
    // Type 3 with the bytes 01 FF 10 becomes "3:x01FF10".
    std::string out = std::to_string(value.type) + ":";
    if (value.type == RegistryType::kString || value.type == RegistryType::kExpandString)
        return out + Escape(value.data);
    // AsDword yields a number only for type 4 with exactly four bytes. A DWORD of another length
    // falls through to the hex form.
    if (auto number = value.AsDword())
        return out + "#" + std::to_string(*number);
    out += "x";
    for (unsigned char ch : value.data) {
        out.push_back(HexDigit(ch >> 4));
        out.push_back(HexDigit(ch));
    }
    return out;
}

bool DecodeValue(std::string_view text, RegistryValue& value)
{
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    value.type = static_cast<std::uint32_t>(std::strtoul(std::string(text.substr(0, colon)).c_str(), nullptr, 10));
    std::string_view payload = text.substr(colon + 1);
    if (value.type == RegistryType::kString || value.type == RegistryType::kExpandString) {
        value.data = Unescape(payload);
        return true;
    }
    if (!payload.empty() && payload.front() == '#') {
        // value.name must already be set, as Load does before calling, because this line rebuilds
        // the whole value from the name and the number.
        value = RegistryValue::Dword(value.name,
                                     static_cast<std::uint32_t>(std::strtoul(std::string(payload.substr(1)).c_str(), nullptr, 10)));
        return true;
    }
    // Hex payload is "x" plus two digits per byte, so its total length is odd. For example, "x0A1"
    // is rejected.
    if (payload.empty() || payload.front() != 'x' || payload.size() % 2 != 1)
        return false;
    value.data.clear();
    for (std::size_t i = 1; i < payload.size(); i += 2) {
        int high = HexValue(payload[i]), low = HexValue(payload[i + 1]);
        if (high < 0 || low < 0)
            return false;
        value.data.push_back(static_cast<char>(high * 16 + low));
    }
    return true;
}

std::optional<RegistryRoot> RootOfPath(const std::string& fullPath)
{
    std::string rootName = fullPath.substr(0, fullPath.find('\\'));
    for (std::size_t i = 0; i < std::size(kRootNames); ++i)
        if (Folded(rootName) == Folded(kRootNames[i]))
            return static_cast<RegistryRoot>(i);
    return std::nullopt;
}

bool Load(const std::string& storeFile, Store& store)
{
    store.clear();
    std::string content;
    bool exists = false;
    if (!ReadFileIfPresent(storeFile, content, exists))
        return false;
    IniDocument document(false, false);
    if (document.LoadData(content) < 0)
        return false;
    IniDocument::TNamesDepend sections;
    document.GetAllSections(sections);
    sections.sort(IniDocument::Entry::LoadOrder());
    for (const auto& section : sections) {
        std::string path = Unescape(section.pItem);
        // Sections with an unknown root, or naming a root itself, are skipped. This keeps roots
        // out of the store.
        if (!RootOfPath(path) || IsRootPath(path))
            continue;
        // Two sections whose paths fold alike merge into one key, and the later spelling becomes
        // its path.
        KeyData& key = store[Folded(path)];
        key.path = path;
        IniDocument::TNamesDepend names;
        document.GetAllKeys(section.pItem, names);
        names.sort(IniDocument::Entry::LoadOrder());
        for (const auto& name : names) {
            RegistryValue value;
            // The entry name "@" stands for the unnamed value. Entries whose data fails to decode
            // are dropped.
            value.name = std::string(name.pItem) == "@" ? std::string() : Unescape(name.pItem);
            if (DecodeValue(document.GetValue(section.pItem, name.pItem, ""), value))
                key.values.push_back(value);
        }
    }
    return true;
}

bool Save(const std::string& storeFile, const Store& store)
{
    std::string text;
    // Keys are written in folded-path order. A key without values still gets its section, so empty
    // keys survive a reload.
    for (const auto& [folded, key] : store) {
        text.append("[").append(Escape(key.path)).append("]\n");
        for (const auto& value : key.values)
            text.append(value.name.empty() ? std::string("@") : Escape(value.name))
                .append("=")
                .append(EncodeValue(value))
                .append("\n");
        text.append("\n");
    }
    return ReplaceFileContent(storeFile, text);
}

// Runs change on the current content under the folder lock and writes the result back when
// change reports success.
long Modify(const std::string& storeFile, const std::function<long(Store&)>& change)
{
    std::error_code ignored;
    // An error while creating the folder is ignored here. It then shows up in the lock or file
    // calls that follow.
    std::filesystem::create_directories(FolderOf(storeFile), ignored);
    CFolderLock lock(storeFile);
    if (!lock.IsLocked())
        return RegistryResult::kWriteFault;
    Store store;
    // Loading happens after the lock is taken, so a change another process saved in the meantime
    // is kept, not overwritten.
    if (!Load(storeFile, store))
        return RegistryResult::kReadFault;
    long result = change(store);
    if (result == RegistryResult::kSuccess && !Save(storeFile, store))
        return RegistryResult::kWriteFault;
    return result;
}

bool HasSubKeys(const Store& store, const std::string& foldedPath)
{
    // Keys below this one sort in one run starting at "path\".
    const std::string prefix = foldedPath + "\\";
    // For "x\a" the prefix is "x\a\". lower_bound finds "x\a\b" when it exists. With no subkeys it
    // may land on a sibling such as "x\ab", which the prefix test then rejects.
    auto candidate = store.lower_bound(prefix);
    return candidate != store.end() && candidate->first.compare(0, prefix.size(), prefix) == 0;
}

// Modify for one existing key below a root; the root keys themselves cannot be changed.
long ModifyKey(const std::string& storeFile, RegistryRoot root, const std::string& subKey,
               const std::function<long(Store&, Store::iterator)>& change)
{
    std::string path = FullPath(root, subKey);
    // A root path is refused before the lock is taken or the file is read.
    if (IsRootPath(path))
        return RegistryResult::kAccessDenied;
    return Modify(storeFile, [&](Store& store) {
        auto found = store.find(Folded(path));
        if (found == store.end())
            return RegistryResult::kFileNotFound;
        return change(store, found);
    });
}

}  // namespace

const char* RegistryRootName(RegistryRoot root)
{
    return kRootNames[static_cast<std::size_t>(root)];
}

RegistryValue RegistryValue::String(std::string name, std::string text)
{
    return RegistryValue{std::move(name), RegistryType::kString, std::move(text)};
}

RegistryValue RegistryValue::Dword(std::string name, std::uint32_t number)
{
    std::string data(4, '\0');
    for (std::size_t i = 0; i < 4; ++i)
        data[i] = static_cast<char>((number >> (8 * i)) & 0xFF);
    return RegistryValue{std::move(name), RegistryType::kDword, std::move(data)};
}

std::optional<std::uint32_t> RegistryValue::AsDword() const
{
    if (type != RegistryType::kDword || data.size() != 4)
        return std::nullopt;
    std::uint32_t number = 0;
    // Walks from the last byte to the first, so the stored bytes 04 03 02 01 give back 0x01020304.
    for (std::size_t i = 4; i-- > 0;)
        number = (number << 8) | static_cast<unsigned char>(data[i]);
    return number;
}

std::string CRegistry::DefaultStoreFile()
{
    if (const char* file = std::getenv("ORBELIN_REGISTRY_FILE"); file != nullptr && *file != '\0')
        return file;
    std::string config = GetUserConfigFolder();
    return config.empty() ? std::string() : config + "/Halvoric/registry.ini";
}

bool CRegistry::KeyExists(RegistryRoot root, const std::string& subKey) const
{
    std::string path = FullPath(root, subKey);
    if (IsRootPath(path))
        return true;
    Store store;
    return Load(storeFile_, store) && store.count(Folded(path)) > 0;
}

long CRegistry::CreateKey(RegistryRoot root, const std::string& subKey)
{
    auto parts = SplitPath(subKey);
    return Modify(storeFile_, [&](Store& store) {
        // Creates each ancestor in turn. An entry that already exists keeps its first spelling, so
        // "SOFTWARE" after "Software" adds nothing. An empty subKey adds no entry.
        for (std::size_t count = 1; count <= parts.size(); ++count) {
            std::string path = FullPath(root, parts, count);
            KeyData& key = store[Folded(path)];
            if (key.path.empty())
                key.path = path;
        }
        return RegistryResult::kSuccess;
    });
}

long CRegistry::DeleteKey(RegistryRoot root, const std::string& subKey)
{
    return ModifyKey(storeFile_, root, subKey, [](Store& store, Store::iterator found) {
        if (HasSubKeys(store, found->first))
            return RegistryResult::kAccessDenied;
        store.erase(found);
        return RegistryResult::kSuccess;
    });
}

long CRegistry::EnumSubKeys(RegistryRoot root, const std::string& subKey,
                            std::vector<std::string>& names) const
{
    names.clear();
    std::string path = FullPath(root, subKey);
    Store store;
    if (!Load(storeFile_, store))
        return RegistryResult::kReadFault;
    // A root always counts as existing, so its direct children are listed even though the root has
    // no entry of its own.
    if (!IsRootPath(path) && store.count(Folded(path)) == 0)
        return RegistryResult::kFileNotFound;
    const std::string prefix = Folded(path) + "\\";
    for (auto it = store.lower_bound(prefix); it != store.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        // The name is cut from the stored spelling at the prefix length. Only names without a
        // further backslash, the direct children, are kept.
        std::string rest = it->second.path.substr(prefix.size());
        if (rest.find('\\') == std::string::npos)
            names.push_back(rest);
    }
    return RegistryResult::kSuccess;
}

long CRegistry::EnumValues(RegistryRoot root, const std::string& subKey,
                           std::vector<RegistryValue>& values) const
{
    values.clear();
    std::string path = FullPath(root, subKey);
    Store store;
    if (!Load(storeFile_, store))
        return RegistryResult::kReadFault;
    auto found = store.find(Folded(path));
    if (found == store.end())
        return IsRootPath(path) ? RegistryResult::kSuccess : RegistryResult::kFileNotFound;
    values = found->second.values;
    return RegistryResult::kSuccess;
}

long CRegistry::GetValue(RegistryRoot root, const std::string& subKey, const std::string& name,
                         RegistryValue& value) const
{
    std::vector<RegistryValue> values;
    long result = EnumValues(root, subKey, values);
    if (result != RegistryResult::kSuccess)
        return result;
    // Each lookup reloads the file through EnumValues. The first value whose folded name matches
    // is returned.
    for (const auto& candidate : values)
        if (Folded(candidate.name) == Folded(name)) {
            value = candidate;
            return RegistryResult::kSuccess;
        }
    return RegistryResult::kFileNotFound;
}

long CRegistry::SetValue(RegistryRoot root, const std::string& subKey, const RegistryValue& value)
{
    return ModifyKey(storeFile_, root, subKey, [&value](Store&, Store::iterator found) {
        for (auto& existing : found->second.values)
            if (Folded(existing.name) == Folded(value.name)) {
                // The existing name keeps its spelling, and only type and data are replaced. A
                // name not found is appended at the end.
                existing.type = value.type;
                existing.data = value.data;
                return RegistryResult::kSuccess;
            }
        found->second.values.push_back(value);
        return RegistryResult::kSuccess;
    });
}
