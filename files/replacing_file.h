#pragma once
// A file written whole or not at all. Open checks the name under the write
// rules (write_target.h) and opens a temporary file in the target's folder;
// Write buffers and writes; Commit renames the temporary file into place.
// A device or FIFO is written in place, and so is standard output. Until
// Commit succeeds the target keeps its old contents; the destructor removes
// an uncommitted temporary file.
#include <string>
#include <string_view>

#include "files/write_target.h"

namespace velmora {

class TReplacingFile {
public:
    TReplacingFile() = default;
    ~TReplacingFile();
    TReplacingFile(const TReplacingFile&) = delete;
    TReplacingFile& operator=(const TReplacingFile&) = delete;

    // Returns a Cause of None, or why the name may not be written.
    TWriteTarget Open(const std::string& name);
    // Standard output (descriptor 1), written in place.
    void OpenStandardOutput();
    // Appends the bytes; false once a write has failed (the first failed
    // write's errno is Error(), and later calls write nothing).
    bool Write(std::string_view bytes);
    // Writes what is buffered; false on a failed write.
    bool Flush();
    // Flushes, closes and renames into place. Returns a Cause of None, or
    // Other with the errno of the write, close or rename that failed.
    TWriteTarget Commit();
    // Removes the temporary file without touching the target.
    void Abandon();

    int Error() const { return error_; }

private:
    bool Fail(int error);
    int fd_ = -1;
    bool ownsFd_ = false;
    std::string temporary_;  // empty when written in place
    std::string path_;       // the target, a link resolved
    std::string buffer_;
    int error_ = 0;
};

}  // namespace velmora
