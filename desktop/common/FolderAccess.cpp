/*
 * Lists folders and handles the current directory through POSIX calls, keeping names as raw bytes
 * and decoding them only for comparison or display. A failed call's errno becomes an EInOutError,
 * but an entry whose status can't be read is just skipped.
 */
#include "desktop/common/FolderAccess.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "report/report_errors.h"

namespace velmora::desktop {

namespace {

[[noreturn]] void ThrowInOutError(int errnoValue) { throw EInOutError(InOutErrorCode(errnoValue)); }

bool IsHidden(const char* name) { return name[0] == '.'; }

}  // namespace

QString DisplayName(const PathBytes& name) { return QString::fromUtf8(name); }

void SortWithoutCase(QList<PathBytes>& names) {
    std::sort(names.begin(), names.end(), [](const PathBytes& a, const PathBytes& b) {
        const int folded = QString::compare(DisplayName(a), DisplayName(b), Qt::CaseInsensitive);
        // Names that differ only in case, or decode to the same text, fall back to byte order, so
        // the result doesn't depend on the order they were read in.
        return folded != 0 ? folded < 0 : a < b;
    });
}

FolderContents ReadFolder(const PathBytes& path) {
    DIR* folder = ::opendir(path.constData());
    if (folder == nullptr) ThrowInOutError(errno);
    FolderContents contents;
    const int folderFd = ::dirfd(folder);
    for (;;) {
        // readdir returns null both at the end and on failure; only errno tells them apart, so it
        // is cleared before each call.
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (entry == nullptr) break;
        if (IsHidden(entry->d_name)) continue;
        struct stat status;
        // Symbolic links count as what they point to; broken ones as nothing.
        if (::fstatat(folderFd, entry->d_name, &status, 0) != 0) continue;
        if (S_ISDIR(status.st_mode)) {
            contents.Folders.append(PathBytes(entry->d_name));
        } else if (S_ISREG(status.st_mode)) {
            contents.Files.append(PathBytes(entry->d_name));
        }
    }
    // Saved before closedir, which may change errno.
    const int readError = errno;
    ::closedir(folder);
    if (readError != 0) ThrowInOutError(readError);
    SortWithoutCase(contents.Folders);
    SortWithoutCase(contents.Files);
    return contents;
}

PathBytes CurrentDirectory() {
    std::vector<char> buffer(4096);
    // ERANGE means the path didn't fit: the buffer doubles, from 4096 to 8192 and so on, until it
    // does.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) ThrowInOutError(errno);
        buffer.resize(buffer.size() * 2);
    }
    return PathBytes(buffer.data());
}

void EnterDirectory(const PathBytes& path) {
    if (::chdir(path.constData()) != 0) ThrowInOutError(errno);
}

PathBytes JoinPath(const PathBytes& folder, const PathBytes& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

}  // namespace velmora::desktop
