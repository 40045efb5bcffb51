// A report read from its file in one piece, then parsed.
#include <cerrno>
#include <cstring>
#include <fstream>

#include "report/result_reader.h"

namespace velmora {

TResultReport ReadResultReport(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        throw EResultReadError(file.string() + ": is a folder, not a file", 0, "a readable file");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        const std::string reason = std::strerror(errno);
        throw EResultReadError(file.string() + ": cannot be read (" + reason + ")", 0, "a readable file");
    }
    // Read in one piece into the buffer the report keeps.
    std::string bytes;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) in.clear();  // not seekable: read in pieces below
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        in.read(bytes.data(), size);
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    }
    // Whatever a growing file has added since.
    for (char chunk[1 << 16]; in.read(chunk, sizeof chunk) || in.gcount() > 0;) {
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) throw EResultReadError(file.string() + ": cannot be read", 0, "a readable file");
    return ParseResultReport(std::move(bytes));
}

}  // namespace velmora
