/*
 * Decides from a name and the file behind it whether writing is allowed, and maps errno values to
 * causes. CheckWriteTarget tests the name itself and asks MayFollow about links.
 * ReplaceFileContents runs one whole write through TReplacingFile, whose Open calls
 * CheckWriteTarget in turn.
 */
#include "files/write_target.h"

#include "files/replacing_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace velmora {

std::string FolderOf(const std::string& name) {
    const std::size_t slash = name.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return name.substr(0, slash);
}

namespace {

// Another user's link is refused in a folder of mode 1777 and followed in one of mode 0755; a
// folder that cannot be examined counts as a refusal.
bool MayFollow(const std::string& name, const struct stat& link) {
    if (link.st_uid == ::geteuid()) return true;
    struct stat folder {};
    if (::stat(FolderOf(name).c_str(), &folder) != 0) return false;
    return (folder.st_mode & S_IWOTH) == 0 && (folder.st_mode & S_ISVTX) == 0;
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
    // A failed lstat passes, since the file may not exist yet; other trouble shows when it is
    // opened.
    if (::lstat(name.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return target;
    struct stat end {};
    // stat follows the link, so a dangling one fails here.
    if (!MayFollow(name, link) || ::stat(name.c_str(), &end) != 0) {
        target.Cause = FileOpenCause::SymlinkRefused;
        return target;
    }
    target.IsLink = true;
    return target;
}

TWriteTarget ReplaceFileContents(const std::string& name, const std::string& bytes) {
    TReplacingFile file;
    const TWriteTarget opened = file.Open(name);
    if (opened.Cause != FileOpenCause::None) return opened;
    // The result can be dropped: a failure stays in the object and Commit reports it.
    file.Write(bytes);
    return file.Commit();
}

}  // namespace velmora
