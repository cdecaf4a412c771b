#include "platform/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A settings file that is a symbolic link (e.g. to a shared location) stays a link: the new
// content replaces the file it points to.
std::string ResolveLink(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr)
        return path;
    return resolved;
}

bool WriteAll(int fd, const std::string& content)
{
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        ssize_t written = write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string BaseName(const std::string& path)
{
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string FolderOf(const std::string& path)
{
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

namespace {

// For a file whose owner or group this process cannot give to a new file: the content is
// written into the file itself, which keeps owner, group and mode. Readers may then see a
// half-written file for a moment, but the file never changes hands.
bool RewriteInPlace(const std::string& path, const std::string& content)
{
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, content) && ftruncate(fd, static_cast<off_t>(content.size())) == 0 &&
              fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    return ok;
}

}  // namespace

namespace {

// The process id in a name ".NAME.tmpPID.N"; 0 when the name is not of that form.
long TemporaryFileOwner(const std::string& name)
{
    if (name.size() < 8 || name[0] != '.')
        return 0;
    const std::size_t lastDot = name.find_last_of('.');
    if (lastDot == std::string::npos || lastDot + 1 == name.size() ||
        name.find_first_not_of("0123456789", lastDot + 1) != std::string::npos)
        return 0;
    const std::size_t tmp = name.rfind(".tmp", lastDot);
    if (tmp == std::string::npos || tmp == 0 || tmp + 4 >= lastDot)
        return 0;
    const std::string pid = name.substr(tmp + 4, lastDot - tmp - 4);
    if (pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::strtol(pid.c_str(), nullptr, 10);
}

constexpr std::time_t kStaleAfterSeconds = 60;

bool ProcessAlive(long pid)
{
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// A temporary file beside path, created exclusively; -1 when that fails.
int CreateTemporary(const std::string& path, std::string& tempPath)
{
    static std::atomic<unsigned> counter{0};
    RemoveStaleReplacementFiles(FolderOf(path));
    tempPath = FolderOf(path) + "/." + BaseName(path) + ".tmp" + std::to_string(getpid()) + "." +
               std::to_string(counter++);
    // 0666 lets the umask decide for a new file, like any other file the user creates.
    return open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

}  // namespace

int RemoveStaleReplacementFiles(const std::string& folder)
{
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
        return 0;
    int removed = 0;
    const long self = static_cast<long>(getpid());
    while (const dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        const long owner = TemporaryFileOwner(name);
        if (owner <= 0 || owner == self || ProcessAlive(owner))
            continue;
        struct stat info {};
        const std::string path = folder + "/" + name;
        // Only plain files: a link or folder of that name is nobody's half-written file. A shared
        // folder may hold the file of a writer on another computer whose process id means nothing
        // here; that one is written within seconds, so only files untouched for a while go.
        if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            info.st_mtime < std::time(nullptr) - kStaleAfterSeconds && unlink(path.c_str()) == 0)
            ++removed;
    }
    closedir(directory);
    return removed;
}

bool WriteNewFileContent(const std::string& path, const std::string& content, bool& existed)
{
    existed = false;
    if (path.empty())
        return false;
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0) {
        existed = true;
        return false;
    }
    std::string tempPath;
    int fd = CreateTemporary(path, tempPath);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, content) && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    // link() fails where a file appeared since the check above: the two never mix. Folders
    // without hard links (some network and FAT drives) get the rename after a second look.
    if (ok && link(tempPath.c_str(), path.c_str()) != 0) {
        const int error = errno;
        existed = error == EEXIST || lstat(path.c_str(), &info) == 0;
        ok = !existed && (error == EPERM || error == ENOTSUP || error == EOPNOTSUPP) &&
             rename(tempPath.c_str(), path.c_str()) == 0;
        if (ok)
            return true;
    }
    unlink(tempPath.c_str());
    return ok;
}

bool ReplaceFileContent(const std::string& requestedPath, const std::string& content)
{
    if (requestedPath.empty())
        return false;
    const std::string path = ResolveLink(requestedPath);
    struct stat existing {};
    const bool exists = stat(path.c_str(), &existing) == 0;
    if (exists) {
        if (!S_ISREG(existing.st_mode))
            return false;
        // Whoever may only write the folder must not replace a file they may not write.
        if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
            return false;
    }
    std::string tempPath;
    int fd = CreateTemporary(path, tempPath);
    if (fd < 0)
        return false;
    bool ok = true;
    if (exists) {
        ok = fchmod(fd, existing.st_mode & 07777) == 0;
        // A shared file keeps its owner and group; when this process cannot hand them to the
        // new file, the old one is written in place instead of changing hands.
        if (ok && fchown(fd, existing.st_uid, existing.st_gid) != 0) {
            close(fd);
            unlink(tempPath.c_str());
            return RewriteInPlace(path, content);
        }
    }
    ok = ok && WriteAll(fd, content) && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    if (ok && rename(tempPath.c_str(), path.c_str()) == 0)
        return true;
    unlink(tempPath.c_str());
    return false;
}

bool ReadFileIfPresent(const std::string& path, std::string& content, bool& exists)
{
    content.clear();
    exists = false;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    exists = true;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ok = false;
        if (got <= 0)
            break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return ok;
}

CFolderLock::CFolderLock(const std::string& filePath)
{
    fd_ = open(FolderOf(ResolveLink(filePath)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        return;
    while (flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR)
            return;
    }
    locked_ = true;
}

CFolderLock::~CFolderLock()
{
    if (fd_ >= 0)
        close(fd_);   // releases the lock
}
