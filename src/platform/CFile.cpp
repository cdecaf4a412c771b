#include "platform/CFile.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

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

CFile::~CFile()
{
    Close();
}

void CFile::OpenForReading(const std::string& path)
{
    Close();
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        throw CHvException("Datei konnte nicht geöffnet werden: " + path + "\n" + Reason());
    }
    handle_ = std::fopen(path.c_str(), "rb");
    if (handle_ == nullptr)
        throw CHvException("Datei konnte nicht geöffnet werden: " + path + "\n" + Reason());
    std::setvbuf(handle_, nullptr, _IOFBF, kBufferSize);
    path_ = path;
    position_ = 0;
    length_ = fstat(fileno(handle_), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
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

bool WriteWholeFile(const std::string& path, const std::string& content)
{
    std::FILE* handle = std::fopen(path.c_str(), "wb");
    if (handle == nullptr)
        return false;
    bool ok = std::fwrite(content.data(), 1, content.size(), handle) == content.size();
    ok = std::fclose(handle) == 0 && ok;
    return ok;
}
