#include "platform/COutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ui/CHvException.h"

namespace {

constexpr std::size_t kBufferSize = 1 << 20;

std::string WriteErrorReason(int error)
{
    switch (error) {
    case ENOENT: return "Der Pfad wurde nicht gefunden.";
    case EACCES:
    case EPERM: return "Zugriff verweigert.";
    case EROFS: return "Der Datenträger ist schreibgeschützt.";
    case ENOSPC:
    case EDQUOT: return "Auf dem Datenträger ist nicht genügend Speicherplatz vorhanden.";
    case EISDIR: return "Der Pfad bezeichnet einen Ordner.";
    default: return std::strerror(error);
    }
}

std::string FolderOf(const std::string& path)
{
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

COutputFile::~COutputFile()
{
    Discard();
}

void COutputFile::Create(const std::string& path)
{
    Discard();
    path_ = path;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        Fail("Datei konnte nicht erstellt werden: ", EISDIR);
    std::string name = path.substr(path.find_last_of('/') + 1);
    std::string pattern = FolderOf(path) + "/." + name + ".XXXXXX";
    descriptor_ = mkstemp(pattern.data());
    if (descriptor_ < 0)
        Fail("Datei konnte nicht erstellt werden: ", errno);
    temporaryPath_ = pattern;
    position_ = 0;
    // mkstemp makes the file private; an output file gets the usual permissions.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor_, 0666 & ~mask);
    buffer_.reserve(kBufferSize);
}

void COutputFile::Write(std::string_view text)
{
    if (descriptor_ < 0)
        Fail("Fehler beim Schreiben der Datei: ", EBADF);
    position_ += static_cast<std::int64_t>(text.size());
    if (buffer_.size() + text.size() > kBufferSize) {
        Flush();
        if (text.size() >= kBufferSize) {
            WriteAll(text.data(), text.size());
            return;
        }
    }
    buffer_.append(text);
}

void COutputFile::Overwrite(std::int64_t offset, std::string_view text)
{
    if (descriptor_ < 0 || offset < 0 || offset + static_cast<std::int64_t>(text.size()) > position_)
        Fail("Fehler beim Schreiben der Datei: ", EINVAL);
    Flush();
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t written = ::pwrite(descriptor_, data, left, offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            Fail("Fehler beim Schreiben der Datei: ", errno);
        }
        data += written;
        offset += written;
        left -= static_cast<std::size_t>(written);
    }
}

void COutputFile::Flush()
{
    WriteAll(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void COutputFile::WriteAll(const char* data, std::size_t left)
{
    while (left > 0) {
        ssize_t written = ::write(descriptor_, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            Fail("Fehler beim Schreiben der Datei: ", errno);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

void COutputFile::Commit()
{
    Flush();
    if (fsync(descriptor_) != 0 && errno != EINVAL)
        Fail("Fehler beim Schreiben der Datei: ", errno);
    int closed = ::close(descriptor_);
    descriptor_ = -1;
    if (closed != 0)
        Fail("Fehler beim Schreiben der Datei: ", errno);
    if (std::rename(temporaryPath_.c_str(), path_.c_str()) != 0)
        Fail("Datei konnte nicht erstellt werden: ", errno);
    temporaryPath_.clear();
}

void COutputFile::Discard()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);   // the text is thrown away, so a failing close changes nothing
    descriptor_ = -1;
    if (!temporaryPath_.empty())
        std::remove(temporaryPath_.c_str());
    temporaryPath_.clear();
    buffer_.clear();
    buffer_.shrink_to_fit();
}

void COutputFile::Fail(const char* what, int error)
{
    std::string message = what + path_ + "\n" + WriteErrorReason(error);
    Discard();
    throw CHvException(message);
}
