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

// `velmora-cli study merge FILE... [--json OUT] [--summary FILE]`.
int RunMerge(const std::vector<std::string>& files, const std::string& out, const std::string& summary);

}  // namespace velmora::cli
