#include "write_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <stdlib.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace velmora {

namespace {

std::string FolderOf(const std::string& name) {
    const std::size_t slash = name.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return name.substr(0, slash);
}

bool MayFollow(const std::string& name, const struct stat& link) {
    if (link.st_uid == ::geteuid()) return true;
    struct stat folder {};
    if (::stat(FolderOf(name).c_str(), &folder) != 0) return false;
    return (folder.st_mode & S_IWOTH) == 0 && (folder.st_mode & S_ISVTX) == 0;
}

TWriteTarget Refused(FileOpenCause cause, int error) {
    TWriteTarget target;
    target.Cause = cause;
    target.SystemError = error;
    return target;
}

// Writes every byte; false with errno set when the system refuses one.
bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

TWriteTarget WriteInPlace(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return Refused(OpenCauseOf(errno), errno);
    const bool written = WriteAll(fd, bytes);
    const int error = errno;
    if (::close(fd) != 0 && written) return Refused(FileOpenCause::Other, errno);
    return written ? TWriteTarget{} : Refused(FileOpenCause::Other, error);
}

}  // namespace

FileOpenCause OpenCauseOf(int e) {
    switch (e) {
        case ENOENT:
        case ENOTDIR: return FileOpenCause::NoSuchFolder;
        case ENAMETOOLONG: return FileOpenCause::NameTooLong;
        case EISDIR: return FileOpenCause::IsFolder;
        case EACCES:
        case EPERM: return FileOpenCause::PermissionDenied;
        case EROFS:
        case ETXTBSY: return FileOpenCause::ReadOnly;
        case ELOOP: return FileOpenCause::SymlinkRefused;
        case EWOULDBLOCK: return FileOpenCause::Locked;
        default: return FileOpenCause::Other;
    }
}

bool IsReadOnlyForAll(unsigned mode) { return (mode & 0222) == 0; }

TWriteTarget CheckWriteTarget(const std::string& name) {
    TWriteTarget target;
    if (name.empty() || name.find('\0') != std::string::npos) {
        target.Cause = FileOpenCause::InvalidName;
        return target;
    }
    if (name.size() > MaxFileNameLength) {
        target.Cause = FileOpenCause::NameTooLong;
        target.SystemError = ENAMETOOLONG;
        return target;
    }
    struct stat link {};
    if (::lstat(name.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return target;
    struct stat end {};
    if (!MayFollow(name, link) || ::stat(name.c_str(), &end) != 0) {
        target.Cause = FileOpenCause::SymlinkRefused;
        return target;
    }
    target.IsLink = true;
    return target;
}

}  // namespace velmora

namespace velmora {

TWriteTarget ReplaceFileContents(const std::string& name, const std::string& bytes) {
    const TWriteTarget target = CheckWriteTarget(name);
    if (target.Cause != FileOpenCause::None) return target;
    std::string path = name;
    if (target.IsLink) {
        char resolved[PATH_MAX];
        if (::realpath(name.c_str(), resolved) == nullptr) return Refused(FileOpenCause::SymlinkRefused, errno);
        path = resolved;
    }
    struct stat existing {};
    const bool exists = ::lstat(path.c_str(), &existing) == 0;
    if (exists) {
        if (S_ISDIR(existing.st_mode)) return Refused(FileOpenCause::IsFolder, EISDIR);
        if (!S_ISREG(existing.st_mode)) return WriteInPlace(path, bytes);
        if (IsReadOnlyForAll(existing.st_mode)) return Refused(FileOpenCause::ReadOnly, 0);
    }

    std::string temporary = FolderOf(path) + "/.velmora-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return Refused(OpenCauseOf(errno), errno);
    // A new file gets the usual mode of a created file; a replaced one keeps its own.
    mode_t mode = 0;
    if (exists) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes);
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && ::rename(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        return Refused(FileOpenCause::Other, error);
    }
    return {};
}

}  // namespace velmora
