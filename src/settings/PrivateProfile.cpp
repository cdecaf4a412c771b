#include "settings/PrivateProfile.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include "platform/AtomicFile.h"
#include "platform/IniDocument.h"
#include "settings/IniLines.h"

namespace {

// What identifies one version of a file on disk. Writers replace the file by renaming a new one
// over it, which changes the inode; editors that rewrite in place change size or times.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0;
    std::int64_t changed = 0;

    static FileStamp Of(const struct stat& info)
    {
        FileStamp stamp;
        stamp.device = info.st_dev;
        stamp.inode = info.st_ino;
        stamp.size = info.st_size;
        stamp.modified = info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
        stamp.changed = info.st_ctim.tv_sec * 1000000000LL + info.st_ctim.tv_nsec;
        return stamp;
    }
    bool operator==(const FileStamp&) const = default;
};

// One parsed file. The descriptor stays open while the entry lives so the inode number cannot
// be handed to a newer file, which would make a replaced file look unchanged.
struct CachedFile {
    FileStamp stamp;
    int fd = -1;
    // Folded section + '\n' + folded key → value. Neither name can contain a line break.
    std::unordered_map<std::string, std::string> values;

    ~CachedFile()
    {
        if (fd >= 0)
            close(fd);
    }
};

std::string_view Trim(std::string_view text)
{
    const char* blanks = " \t";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

void MakeLookupKey(std::string& out, std::string_view section, std::string_view key)
{
    out.clear();
    AppendFolded(out, Trim(section));
    out.push_back('\n');
    AppendFolded(out, Trim(key));
}

std::shared_ptr<const CachedFile> Load(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    auto file = std::make_shared<CachedFile>();
    file->fd = fd;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    file->stamp = FileStamp::Of(info);

    std::string content;
    char buffer[65536];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return nullptr;
        if (got == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    const IniText text = ScanIniLines(content);
    std::string section;
    std::string lookupKey;
    for (const IniLine& line : text.lines) {
        if (line.kind == IniLine::Kind::Section) {
            section.assign(line.name);
        } else if (line.kind == IniLine::Kind::Entry) {
            // Equal keys keep the first one in the file, as the Windows functions read it.
            MakeLookupKey(lookupKey, section, line.name);
            file->values.emplace(lookupKey, line.value);
        }
    }
    return file;
}

// Few files are ever read (the settings file, FORMAT.INI); the bound only guards against a
// caller that walks through many.
constexpr std::size_t kMaxCachedFiles = 32;

// Asking the file system whether a file changed costs more than the lookup itself, and the
// derivation reads several keys per account, so a file is looked at again only after this
// pause. Our own writes drop the entry at once; RefreshPrivateProfileCache forces a look.
constexpr auto kRecheckInterval = std::chrono::milliseconds(250);

struct CacheEntry {
    std::shared_ptr<const CachedFile> file;   // nullptr: missing or unreadable
    std::chrono::steady_clock::time_point checkedAt;
};

std::mutex cacheMutex;
std::unordered_map<std::string, CacheEntry> cache;

// The parsed file, re-read when it changed on disk; nullptr when it cannot be read.
std::shared_ptr<const CachedFile> Current(const std::string& path)
{
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(cacheMutex);
    auto found = cache.find(path);
    if (found != cache.end() && now - found->second.checkedAt < kRecheckInterval)
        return found->second.file;
    if (found == cache.end()) {
        if (cache.size() >= kMaxCachedFiles)
            cache.clear();
        found = cache.emplace(path, CacheEntry{}).first;
    }
    CacheEntry& entry = found->second;
    entry.checkedAt = now;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        entry.file = nullptr;
        return nullptr;
    }
    if (entry.file == nullptr || !(entry.file->stamp == FileStamp::Of(info)))
        entry.file = Load(path);
    return entry.file;
}

// After our own write every entry goes: the same file may be cached under another spelling of
// its path, and writes are rare enough that re-reading is cheap.
void ForgetAll()
{
    std::lock_guard lock(cacheMutex);
    cache.clear();
}

std::string CutTo(std::string_view text, std::size_t maxLength)
{
    if (maxLength == 0)
        return {};
    return std::string(text.substr(0, maxLength - 1));
}

bool IsWritableName(std::string_view name, bool isSection)
{
    if (name.empty() || !IsOneLine(name))
        return false;
    if (isSection)
        return name.find(']') == std::string_view::npos;
    // '=' would end the key early; ';', '#' and '[' at the start would turn the line into a
    // comment or a section header.
    return name.find('=') == std::string_view::npos && name.front() != ';' &&
           name.front() != '#' && name.front() != '[';
}

bool SameName(std::string_view left, std::string_view right)
{
    if (left.size() != right.size())
        return false;
    for (std::size_t i = 0; i < left.size(); ++i)
        if (FoldCp1252(static_cast<unsigned char>(left[i])) != FoldCp1252(static_cast<unsigned char>(right[i])))
            return false;
    return true;
}

// A value the reader would shorten (blanks at its ends, a pair of quotes around it) goes into
// quotes, which the reader takes off again.
std::string EncodeValue(const std::string& value)
{
    bool blankEnd = !value.empty() && (value.front() == ' ' || value.front() == '\t' ||
                                       value.back() == ' ' || value.back() == '\t');
    bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    return blankEnd || quoted ? '"' + value + '"' : value;
}

// The content with one key set (or, without a value, removed); every other byte stays as it
// was. Nothing when the file already says so.
std::optional<std::string> EditedContent(const std::string& content, const std::string& section,
                                         const std::string& key, const std::optional<std::string>& value)
{
    const IniText text = ScanIniLines(content);
    const std::string lineEnd = content.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::vector<const IniLine*> matches;
    const IniLine* insertAfter = nullptr;   // last entry (or the header) of the section's first block
    bool inSection = false;
    bool inFirstBlock = false;
    for (const IniLine& line : text.lines) {
        if (line.kind == IniLine::Kind::Section) {
            inSection = SameName(line.name, section);
            inFirstBlock = inSection && insertAfter == nullptr;
            if (inFirstBlock)
                insertAfter = &line;
        } else if (line.kind == IniLine::Kind::Entry && inSection) {
            if (SameName(line.name, key))
                matches.push_back(&line);
            if (inFirstBlock)
                insertAfter = &line;
        }
    }

    if (!value) {
        if (matches.empty())
            return std::nullopt;
        std::string out;
        std::size_t from = 0;
        for (const IniLine* line : matches) {
            out.append(content, from, line->begin - from);
            from = line->next;
        }
        out.append(content, from);
        return out;
    }
    if (!matches.empty()) {
        // The reader takes the first entry of a key, so that is the one to change.
        const IniLine& line = *matches.front();
        if (line.value == *value)
            return std::nullopt;
        std::size_t valueStart = content.find('=', line.begin) + 1;
        return content.substr(0, valueStart) + EncodeValue(*value) + content.substr(line.textEnd);
    }
    std::string entry = key + "=" + EncodeValue(*value);
    std::size_t at = text.end;
    std::string insert;
    if (insertAfter == nullptr)
        entry = "[" + section + "]" + lineEnd + entry;
    else
        at = insertAfter->next;
    // The line before it may be the file's last one, without a line break of its own.
    const IniLine* before = insertAfter;
    if (before == nullptr && !text.lines.empty())
        before = &text.lines.back();
    if (before != nullptr && before->next == before->textEnd)
        insert = lineEnd + entry;
    else
        insert = entry + lineEnd;
    return content.substr(0, at) + insert + content.substr(at);
}

}  // namespace

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& path,
                                    std::size_t maxLength)
{
    if (!path.empty()) {
        auto file = Current(path);
        if (file != nullptr) {
            thread_local std::string lookupKey;
            MakeLookupKey(lookupKey, section, key);
            auto found = file->values.find(lookupKey);
            if (found != file->values.end())
                return CutTo(found->second, maxLength);
        }
    }
    return CutTo(defaultValue, maxLength);
}

int GetPrivateProfileInt(const std::string& section, const std::string& key, int defaultValue,
                         const std::string& path)
{
    return ProfileIntOf(GetPrivateProfileString(section, key, std::string(), path), defaultValue);
}

ProfileEntries ReadPrivateProfileEntries(const std::string& path)
{
    if (path.empty())
        return {};
    auto file = Current(path);
    return file != nullptr ? file->values : ProfileEntries();
}

void MakeProfileLookupKey(std::string& out, std::string_view section, std::string_view key)
{
    MakeLookupKey(out, section, key);
}

int ProfileIntOf(std::string_view text, int defaultValue)
{
    if (text.empty())
        return defaultValue;
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        negative = text[pos++] == '-';
    std::int64_t number = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        number = number * 10 + (text[pos] - '0');
        if (number > static_cast<std::int64_t>(INT_MAX) + 1)
            number = static_cast<std::int64_t>(INT_MAX) + 1;
    }
    if (negative)
        number = -number;
    if (number > INT_MAX)
        number = INT_MAX;
    return static_cast<int>(number);
}

bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::optional<std::string>& value, const std::string& path)
{
    return UpdatePrivateProfileString(section, key, path, [&](const std::optional<std::string>&) { return value; });
}

bool UpdatePrivateProfileString(const std::string& section, const std::string& key, const std::string& path,
                                const ProfileChange& change)
{
    const std::string sectionName(Trim(section));
    const std::string keyName(Trim(key));
    if (path.empty() || !IsWritableName(sectionName, true) || !IsWritableName(keyName, false))
        return false;

    CFolderLock lock(path);
    if (!lock.IsLocked())
        return false;
    // Re-read under the lock: another process may have written since our last read.
    std::string content;
    bool exists = false;
    if (!ReadFileIfPresent(path, content, exists))
        return false;
    std::optional<std::string> current;
    std::string_view lineSection;
    for (const IniLine& line : ScanIniLines(content).lines) {
        if (line.kind == IniLine::Kind::Section)
            lineSection = line.name;
        else if (line.kind == IniLine::Kind::Entry && SameName(lineSection, sectionName) &&
                 SameName(line.name, keyName)) {
            current = std::string(line.value);
            break;
        }
    }
    const std::optional<std::string> value = change(current);
    if (value && !IsOneLine(*value))
        return false;
    std::optional<std::string> edited = EditedContent(content, sectionName, keyName, value);
    if (!edited)
        return true;   // the file says so already
    bool written = ReplaceFileContent(path, *edited);
    ForgetAll();
    return written;
}

void RefreshPrivateProfileCache()
{
    ForgetAll();
}
