#include "platform/CFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ui/CHvException.h"

namespace {

constexpr std::size_t kBufferSize = 1 << 20;

std::string Reason()
{
    switch (errno) {
    case ENOENT: return "Die Datei wurde nicht gefunden.";
    case EACCES:
    case EPERM: return "Zugriff verweigert.";
    case EISDIR: return "Der Pfad bezeichnet einen Ordner.";
    case EMFILE:
    case ENFILE: return "Zu viele geöffnete Dateien.";
    default: return std::strerror(errno);
    }
}

}  // namespace

const char* const kNotARegularFile =
    "Der Pfad bezeichnet keine gewöhnliche Datei (etwa eine Pipe oder ein Gerät).";

CFile::~CFile()
{
    Close();
}

void CFile::OpenForReading(const std::string& path)
{
    Close();
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw CHvException("Datei konnte nicht geöffnet werden: " + path + "\n" + Reason());
    struct stat info {};
    std::string refused;
    if (fstat(fd, &info) != 0)
        refused = Reason();
    else if (S_ISDIR(info.st_mode))
        refused = "Der Pfad bezeichnet einen Ordner.";
    else if (!S_ISREG(info.st_mode))
        refused = kNotARegularFile;
    if (refused.empty() && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        refused = Reason();
    if (refused.empty() && (handle_ = fdopen(fd, "rb")) == nullptr)
        refused = Reason();
    if (handle_ == nullptr) {
        close(fd);
        throw CHvException("Datei konnte nicht geöffnet werden: " + path + "\n" + refused);
    }
    std::setvbuf(handle_, nullptr, _IOFBF, kBufferSize);
    path_ = path;
    position_ = 0;
    length_ = static_cast<std::int64_t>(info.st_size);
    device_ = static_cast<std::uint64_t>(info.st_dev);
    inode_ = static_cast<std::uint64_t>(info.st_ino);
}

void CFile::Close()
{
    if (handle_ != nullptr)
        std::fclose(handle_);
    handle_ = nullptr;
}

std::size_t CFile::Read(void* buffer, std::size_t count)
{
    if (handle_ == nullptr)
        return 0;
    std::size_t got = std::fread(buffer, 1, count, handle_);
    if (got < count && std::ferror(handle_))
        throw CHvException("Fehler beim Lesen der Datei: " + path_ + "\n" + Reason());
    position_ += static_cast<std::int64_t>(got);
    return got;
}

void CFile::SeekToBegin()
{
    if (handle_ == nullptr || std::fseek(handle_, 0, SEEK_SET) != 0)
        throw CHvException("Fehler beim Lesen der Datei: " + path_ + "\n" + Reason());
    position_ = 0;
}

std::int64_t CFile::GetPosition() const
{
    return position_;
}

FileIdentity IdentifyFile(const std::string& path)
{
    CFile file;
    file.OpenForReading(path);
    FileIdentity identity;
    identity.device = file.GetDevice();
    identity.inode = file.GetInode();
    // Eight bytes per step keep this well below the time the reader takes for the same file.
    // Only the last block of a file can end in a partial word, which is padded with zeros.
    std::uint64_t hash = 14695981039346656037ULL;
    std::vector<unsigned char> block(kBufferSize);
    static_assert(kBufferSize % 8 == 0);
    for (std::size_t got; (got = file.Read(block.data(), block.size())) > 0;) {
        identity.size += got;
        for (std::size_t i = 0; i < got; i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, block.data() + i, std::min<std::size_t>(8, got - i));
            hash = (hash ^ word) * 1099511628211ULL;
        }
    }
    identity.contentHash = hash ^ (hash >> 29);
    return identity;
}

bool ReadInputFile(const std::string& path, std::uint64_t maxBytes, std::string& content, std::string& message)
{
    content.clear();
    // O_NONBLOCK: opening a FIFO without a writer must not wait for one.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        message = errno == ENOENT ? "Die Datei " + path + " gibt es nicht."
                                  : "Die Datei " + path + " kann nicht geöffnet werden: " + Reason();
        return false;
    }
    struct stat info {};
    bool ok = fstat(fd, &info) == 0;
    if (!ok) {
        message = "Die Datei " + path + " kann nicht gelesen werden: " + Reason();
    } else if (S_ISDIR(info.st_mode)) {
        message = path + " ist ein Ordner, keine Datei.";
        ok = false;
    } else if (!S_ISREG(info.st_mode)) {
        message = path + " ist keine gewöhnliche Datei (etwa eine Pipe oder ein Gerät).";
        ok = false;
    } else if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        message = "Die Datei " + path + " ist mit " + std::to_string((static_cast<std::uint64_t>(info.st_size) + (1u << 20) - 1) >> 20) +
                  " MiB zu groß (höchstens " + std::to_string(maxBytes >> 20) + " MiB).";
        ok = false;
    }
    if (ok) {
        content.reserve(static_cast<std::size_t>(info.st_size));
        std::vector<char> block(1 << 16);
        for (;;) {
            const ssize_t got = read(fd, block.data(), block.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                message = "Die Datei " + path + " kann nicht gelesen werden: " + Reason();
                ok = false;
                break;
            }
            if (got == 0)
                break;
            // A file that grows while it is read is held to the same bound.
            if (content.size() + static_cast<std::size_t>(got) > maxBytes) {
                message = "Die Datei " + path + " ist zu groß (höchstens " + std::to_string(maxBytes >> 20) + " MiB).";
                ok = false;
                break;
            }
            content.append(block.data(), static_cast<std::size_t>(got));
        }
    }
    close(fd);
    if (!ok)
        content.clear();
    return ok;
}

bool ReadWholeFile(const std::string& path, std::string& content)
{
    std::FILE* handle = std::fopen(path.c_str(), "rb");
    if (handle == nullptr)
        return false;
    content.clear();
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, handle)) > 0)
        content.append(buffer, got);
    bool ok = !std::ferror(handle);
    std::fclose(handle);
    return ok;
}

bool FileExists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

bool DirectoryExists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool RegularFileExists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool WriteWholeFile(const std::string& path, const std::string& content)
{
    std::FILE* handle = std::fopen(path.c_str(), "wb");
    if (handle == nullptr)
        return false;
    bool ok = std::fwrite(content.data(), 1, content.size(), handle) == content.size();
    ok = std::fclose(handle) == 0 && ok;
    return ok;
}
