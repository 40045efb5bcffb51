#pragma once
// Reading an input file (a case file, a gap table) within limits: only a
// regular file is read, and only up to a size cap. The name is opened
// without blocking (a FIFO with no writer is refused at once, not waited
// for) and examined on its descriptor before a byte is read.
#include <cstddef>
#include <stdexcept>
#include <string>

#include <sys/types.h>

namespace velmora {

// Why an input was not read: "is a folder, not a file", "is larger than
// 1 MiB (the largest read)", "cannot be read (No such file or directory)".
// The text leaves out the name; the caller puts it in front.
class InputFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TInputFile {
    std::string bytes;
    dev_t device = 0;  // device and inode of the file read
    ino_t inode = 0;
};

// Reads the regular file `name`, of at most `maxBytes` bytes. Throws InputFileError.
TInputFile ReadInputFile(const std::string& name, std::size_t maxBytes);

// "1 MiB", "16 MiB", "4096 bytes": a cap as messages and documents state it.
std::string SizeText(std::size_t bytes);

}  // namespace velmora
