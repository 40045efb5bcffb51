/*
 * Bytes pass from Write into a buffer, from Flush to the descriptor that Open or
 * OpenStandardOutput chose, and reach the target's name through the rename in Commit. An empty
 * temporary_ marks output written in place, for which Commit skips the rename. The first failure
 * stays in error_ and makes later writes and the commit fail until the next opening call resets
 * it.
 */
#include "files/replacing_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <stdlib.h>

#include <cerrno>
#include <climits>

namespace velmora {

namespace {

// Bytes gathered before a write(2): a sweep writes a line a case.
constexpr std::size_t BufferSize = 64 * 1024;

TWriteTarget Refused(FileOpenCause cause, int error) {
    TWriteTarget target;
    target.Cause = cause;
    target.SystemError = error;
    return target;
}

}  // namespace

TReplacingFile::~TReplacingFile() { Abandon(); }

TWriteTarget TReplacingFile::Open(const std::string& name) {
    Abandon();
    error_ = 0;
    const TWriteTarget target = CheckWriteTarget(name);
    if (target.Cause != FileOpenCause::None) return target;
    path_ = name;
    // A rename onto the link's own name would replace the link, so the path becomes the file it
    // leads to.
    if (target.IsLink) {
        char resolved[PATH_MAX];
        if (::realpath(name.c_str(), resolved) == nullptr) return Refused(FileOpenCause::SymlinkRefused, errno);
        path_ = resolved;
    }
    struct stat existing {};
    const bool exists = ::lstat(path_.c_str(), &existing) == 0;
    if (exists) {
        if (S_ISDIR(existing.st_mode)) return Refused(FileOpenCause::IsFolder, EISDIR);
        if (!S_ISREG(existing.st_mode)) {
            // No temporary file here: the rename would put a regular file where the device or FIFO
            // stood.
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
            if (fd_ < 0) return Refused(OpenCauseOf(errno), errno);
            ownsFd_ = true;
            return {};
        }
        // A rename needs write access to the folder only, so the file's own bits must be checked
        // here.
        if (IsReadOnlyForAll(existing.st_mode)) return Refused(FileOpenCause::ReadOnly, 0);
    }
    // The same folder, because rename cannot cross file systems.
    std::string temporary = FolderOf(path_) + "/.velmora-XXXXXX";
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
    fd_ = fd;
    ownsFd_ = true;
    temporary_ = temporary;
    // mkostemp creates the file with mode 0600 and fchmod ignores the umask, so the mask was
    // applied by hand: 0666 under a mask of 022 gives 0644.
    if (::fchmod(fd, mode) != 0) {
        const int error = errno;
        Abandon();
        return Refused(FileOpenCause::Other, error);
    }
    return {};
}

void TReplacingFile::OpenStandardOutput() {
    Abandon();
    error_ = 0;
    fd_ = STDOUT_FILENO;
    ownsFd_ = false;
    path_ = "-";
}

bool TReplacingFile::Fail(int error) {
    // Zero in error_ means no failure, so an errno of 0 is stored as EIO.
    if (error_ == 0) error_ = error != 0 ? error : EIO;
    buffer_.clear();
    return false;
}

bool TReplacingFile::Write(std::string_view bytes) {
    if (error_ != 0) return false;
    if (fd_ < 0) return Fail(EBADF);
    buffer_.append(bytes);
    return buffer_.size() < BufferSize || Flush();
}

bool TReplacingFile::Flush() {
    if (error_ != 0) return false;
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A return of 0 makes no progress, so it ends the loop as a full device.
        if (n <= 0) return Fail(n == 0 ? ENOSPC : errno);
        done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
    return true;
}

TWriteTarget TReplacingFile::Commit() {
    bool written = Flush();
    if (ownsFd_ && fd_ >= 0) {
        if (::close(fd_) != 0 && written) written = Fail(errno);
        fd_ = -1;
        ownsFd_ = false;
    }
    if (written && !temporary_.empty()) {
        if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
            written = Fail(errno);
        } else {
            // The temporary name is gone after the rename; clearing it keeps Abandon from
            // unlinking it.
            temporary_.clear();
        }
    }
    fd_ = -1;
    if (!written) {
        Abandon();
        return Refused(FileOpenCause::Other, error_);
    }
    return {};
}

void TReplacingFile::Abandon() {
    if (ownsFd_ && fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ownsFd_ = false;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    buffer_.clear();
}

}  // namespace velmora
