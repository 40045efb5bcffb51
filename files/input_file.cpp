/*
 * Opens the name once and makes its checks on the descriptor, so the file examined is the file
 * read. The size from fstat gives an early refusal and the first buffer size, while the read loop
 * holds the cap against the bytes that really arrive.
 */
#include "files/input_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace velmora {

namespace {

std::string Kind(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    // ReadInputFile compares against this exact text to choose its wording, so the two must change
    // together.
    return "not a regular file";
}

// Closes the descriptor however the read ends.
struct TDescriptor {
    int fd;
    ~TDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

// A larger unit is used only when it divides evenly: 2048 gives "2 KiB", but 1536 gives "1536
// bytes".
std::string SizeText(std::size_t bytes) {
    constexpr std::size_t MiB = 1024 * 1024;
    if (bytes >= MiB && bytes % MiB == 0) return std::to_string(bytes / MiB) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
    return std::to_string(bytes) + " bytes";
}

TInputFile ReadInputFile(const std::string& name, std::size_t maxBytes) {
    // c_str() would end at the zero byte for open(), and a different, shorter name would be
    // opened.
    if (name.find('\0') != std::string::npos) throw InputFileError("cannot be read (the name holds a zero byte)");
    const TDescriptor file{::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0) throw InputFileError(std::string("cannot be read (") + std::strerror(errno) + ")");
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) throw InputFileError(std::string("cannot be read (") + std::strerror(errno) + ")");
    if (!S_ISREG(info.st_mode)) {
        const std::string kind = Kind(info.st_mode);
        throw InputFileError(kind == "not a regular file" ? "is not a regular file" : "is " + kind + ", not a file");
    }
    const std::string tooLarge = "is larger than " + SizeText(maxBytes) + " (the largest read)";
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) throw InputFileError(tooLarge);
    TInputFile read;
    read.device = info.st_dev;
    read.inode = info.st_ino;
    // One byte beyond the cap tells a file that grew while it was read.
    read.bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t done = 0;
    // With a cap of 100 and a stated size of 60 the buffer starts at 61 bytes. If the file grew
    // and fills it, the buffer goes to min(101, 122) = 101, and a 101st byte ends the loop and is
    // refused below. The buffer always has room at the read, since a count of zero would return 0
    // and look like the end of the file.
    while (done <= maxBytes) {
        if (done == read.bytes.size()) read.bytes.resize(std::min(maxBytes + 1, 2 * done));
        const ssize_t n = ::read(file.fd, read.bytes.data() + done, read.bytes.size() - done);
        // A signal interrupted the read before any byte arrived; it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw InputFileError(std::string("cannot be read (") + std::strerror(errno) + ")");
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (done > maxBytes) throw InputFileError(tooLarge);
    // Cuts off the unused tail, which is present even when the size did not change.
    read.bytes.resize(done);
    return read;
}

}  // namespace velmora
