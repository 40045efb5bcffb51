#pragma once
// Every file the study side writes (results as JSON and CSV, profiles, case
// files and their gap tables) goes through here, under the rules of
// files/write_target.h: read-only files and links that may not be followed
// are refused, and a file is written to a temporary file in its folder and
// renamed into place only when whole. "-" is standard output.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "files/replacing_file.h"

namespace velmora::study_io {

// "out.json: cannot be written (the file is read-only)".
class OutputFileError : public std::runtime_error {
public:
    OutputFileError(const std::string& name, const std::string& reason)
        : std::runtime_error(name + ": cannot be written (" + reason + ")"), name_(name), reason_(reason) {}
    const std::string& name() const { return name_; }
    const std::string& reason() const { return reason_; }
private:
    std::string name_, reason_;
};

class OutputFile {
public:
    // Opens `name` ("-": standard output). Throws OutputFileError.
    explicit OutputFile(const std::string& name);
    // False once a write has failed; the bytes of a failed file go nowhere.
    bool Write(std::string_view bytes);
    // Writes what is buffered (standard output is then up to date).
    bool Flush();
    // Puts the file in place; throws OutputFileError naming the write that failed.
    void Finish();
    bool failed() const { return file_.Error() != 0; }
    // Why the first failed write failed ("the disk is full"), or empty.
    std::string FailureReason() const;
    const std::string& name() const { return name_; }
private:
    std::string name_;
    TReplacingFile file_;
};

// Writes `bytes` as the whole of the file `name`. Throws OutputFileError.
void WriteWholeFile(const std::string& name, std::string_view bytes);

// A file named for a run, with the option or role that names it.
struct RunFile {
    std::string role;  // "--json", "the case file", ...
    std::string name;
};

// Why these outputs may not be written together with these inputs, or empty:
// an output that names an input or another output (the same file by device
// and inode, or by resolved path for one that does not exist yet), and
// standard output ("-") taken by more than one output. /dev/null may be named
// any number of times.
std::string RunFileClash(const std::vector<RunFile>& inputs, const std::vector<RunFile>& outputs);

}  // namespace velmora::study_io
