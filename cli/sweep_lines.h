#pragma once
// The JSON Lines files of a sweep read back: every line starts with
// {"index": I, "cases": N, ...}. --resume reads the indices a file already
// holds; `study merge` orders the lines of shards by index.
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cases/study_output_file.h"
#include "cases/study_summary.h"
#include "study/study.h"

namespace velmora::cli {

// A file that is not a sweep's JSON Lines, or not of this sweep; the text
// names the file and the line.
class SweepLinesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The index and case count at the start of a line, if it starts so.
std::optional<std::pair<std::size_t, std::size_t>> LineIndex(std::string_view line);

// The indices of `plan`'s shard that `path` holds (a missing file holds
// none). A last line without its line feed (a run cut short while writing)
// is cut off the file. Each line read is added to `summary` when given.
// Throws SweepLinesError for a line of another sweep or shard.
std::shared_ptr<std::vector<bool>> ReadDoneIndices(const std::string& path, const study::SweepPlan& plan,
                                                   study_io::StudySummary* summary);

// The file of --resume: written in place, after what it holds, so that a run
// cut short leaves every line it finished (an --json file appears only when
// whole). The rules of files/write_target.h hold: a read-only file, and a
// link that may not be followed, are refused.
class AppendFile {
public:
    // Opens (creating) `name`. Throws study_io::OutputFileError.
    explicit AppendFile(const std::string& name);
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    // False once a write has failed; nothing more is written then.
    bool Write(std::string_view bytes);
    bool failed() const { return error_ != 0; }
    // Closes; throws study_io::OutputFileError naming the write that failed.
    void Finish();
    const std::string& name() const { return name_; }
private:
    std::string name_;
    int fd_ = -1;
    int error_ = 0;
};

// `velmora-cli study merge FILE... [--json OUT] [--summary FILE]`.
int RunMerge(const std::vector<std::string>& files, const std::string& out, const std::string& summary);

}  // namespace velmora::cli
