#pragma once
// The rules every file that the program writes obeys before it is opened:
// the name's length, read-only files and the following of symbolic links.
#include <string>

#include "files/file_open_cause.h"

namespace velmora {

// Longest name accepted, in bytes: a longer one is refused like any name
// that cannot be opened.
inline constexpr std::size_t MaxFileNameLength = 259;

// Whether the name may be written, and what it leads to.
struct TWriteTarget {
    FileOpenCause Cause = FileOpenCause::None;  // None: it may be opened
    int SystemError = 0;                        // the errno behind Cause, or 0
    bool IsLink = false;                        // the name is a symbolic link that may be followed
};

// The checks that need no descriptor: a sound name, and for a symbolic link
// the rule of protected links (it is followed only when its owner is the
// running user, or when its folder is neither world-writable nor sticky),
// and a link must lead to an existing file.
TWriteTarget CheckWriteTarget(const std::string& name);

// Replaces the file's contents by `bytes` under the same rules: the bytes go
// to a temporary file in the same folder that is then renamed into place, so
// a failure never leaves half a file (a device or FIFO is written in
// place). Returns a Cause of None, or why the file was not written (a failed
// write gives Other with its errno).
TWriteTarget ReplaceFileContents(const std::string& name, const std::string& bytes);

// The folder part of a name: "." for a bare name, "/" for one in the root.
std::string FolderOf(const std::string& name);

// True when an existing file is read-only for everybody (no write bit), which
// also holds for a process that could override the permission bits.
bool IsReadOnlyForAll(unsigned mode);

}  // namespace velmora
