/*
 * Supplies the bytes of an input file from one of two sources: a regular file that Open checks and
 * opens, or caller-owned text set by Assign. Read chooses the source by whether fd_ holds a
 * descriptor. RefusalOfFirstBytes looks at the bytes read so far and returns a German reason when
 * they cannot start UTF-8 XML, or an empty string when reading may go on.
 */
#include "platform/PainInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

std::string KindOfFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return "ist ein Verzeichnis, keine Datei.";
    if (S_ISFIFO(mode))
        return "ist eine benannte Pipe (FIFO), keine gewöhnliche Datei; sie wird nicht gelesen.";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "ist eine Gerätedatei, keine gewöhnliche Datei; sie wird nicht gelesen.";
    if (S_ISSOCK(mode))
        return "ist ein Socket, keine gewöhnliche Datei; er wird nicht gelesen.";
    return "ist keine gewöhnliche Datei; sie wird nicht gelesen.";
}

// ENOTDIR counts as a missing file, because a path part that is not a folder means nothing can
// exist at that path. Codes without their own text fall back to strerror.
std::string ReasonOfError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return "Die Datei gibt es nicht.";
    case EACCES:
    case EPERM:
        return "Die Datei darf nicht gelesen werden (keine Berechtigung).";
    default:
        return std::string("Die Datei kann nicht geöffnet werden (") + std::strerror(error) + ").";
    }
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    // substr clamps to the text length, so a text shorter than the prefix compares unequal instead
    // of throwing.
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

CPainInput::~CPainInput()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool CPainInput::Open(const std::string& path, std::string& message)
{
    // Look before opening: opening a named pipe for reading waits for a writer.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        message = ReasonOfError(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        message = "Die Angabe " + KindOfFile(status.st_mode);
        return false;
    }
    // The file may have been swapped since the look: O_NONBLOCK keeps a pipe from blocking the
    // open, and the opened file is looked at once more.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        message = ReasonOfError(errno);
        return false;
    }
    // The second check runs on the opened descriptor itself. A path swapped for a pipe or device
    // after stat is still refused, and its descriptor is closed before returning.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        message = "Die Angabe " + KindOfFile(status.st_mode);
        return false;
    }
    fd_ = fd;
    return true;
}

void CPainInput::Assign(std::string_view text)
{
    text_ = text;
    textOffset_ = 0;
}

std::int64_t CPainInput::Read(char* buffer, std::size_t size)
{
    if (fd_ < 0) {
        // Copies only what remains. With 10 bytes left and size 4096 it returns 10, and it returns
        // 0 once textOffset_ reaches the end.
        const std::size_t count = std::min(size, text_.size() - textOffset_);
        std::memcpy(buffer, text_.data() + textOffset_, count);
        textOffset_ += count;
        return static_cast<std::int64_t>(count);
    }
    for (;;) {
        // A read interrupted by a signal is retried. Any other failure returns -1 and leaves errno
        // to the caller.
        const ssize_t count = ::read(fd_, buffer, size);
        if (count >= 0)
            return count;
        if (errno != EINTR)
            return -1;
    }
}

std::string RefusalOfFirstBytes(std::string_view head, bool atEnd)
{
    if (head.empty() && atEnd)
        return "Die Datei ist leer.";
    if (StartsWith(head, "\x1F\x8B"))
        return "Die Datei ist kein XML, sondern mit gzip komprimiert. Bitte zuerst entpacken.";
    if (StartsWith(head, "PK\x03\x04"))
        return "Die Datei ist kein XML, sondern ein ZIP-Archiv. Bitte zuerst entpacken.";
    if (StartsWith(head, "BZh"))
        return "Die Datei ist kein XML, sondern mit bzip2 komprimiert. Bitte zuerst entpacken.";
    if (StartsWith(head, std::string_view("\xFD" "7zXZ\0", 6)))
        return "Die Datei ist kein XML, sondern mit xz komprimiert. Bitte zuerst entpacken.";
    // UTF-16 and UTF-32 show themselves by their byte order mark or by zero bytes beside the '<'.
    if (StartsWith(head, "\xFF\xFE") || StartsWith(head, "\xFE\xFF") ||
        StartsWith(head, std::string_view("\0<", 2)) || StartsWith(head, std::string_view("<\0", 2)))
        return "Die Datei ist in UTF-16 oder UTF-32 kodiert. Angenommen wird nur UTF-8, wie es die deutschen "
               "Banken verlangen.";
    // This runs after the UTF-16 tests so that a zero byte followed by '<' gets the encoding
    // message instead of this one.
    if (!head.empty() && head[0] == '\0')
        return "Die Datei ist kein XML: sie beginnt mit Null-Bytes.";
    std::string_view rest = head;
    // A UTF-8 byte order mark and leading blanks may come before the '<'. When only blanks have
    // been seen and more bytes follow, the result stays empty so the caller can read further.
    if (StartsWith(rest, "\xEF\xBB\xBF"))
        rest.remove_prefix(3);
    const std::size_t first = rest.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return atEnd ? "Die Datei enthält nur Leerraum, kein XML." : std::string();
    if (rest[first] != '<')
        return "Die Datei ist kein XML: sie beginnt nicht mit \"<\".";
    return {};
}
