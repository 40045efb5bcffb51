#pragma once
// Where velmora-cli study writes: JSON (one object, or JSON Lines for a
// sweep), CSV rows and the progress bar. Sweep items arrive in any order and
// are written in the order of their index.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cases/result_table.h"
#include "cases/study_output_file.h"
#include "study/study.h"

namespace velmora::cli {

// Counts finished cases on standard error, when it is a terminal.
class ProgressBar {
public:
    explicit ProgressBar(std::size_t total);
    void Step();
    void Done();
private:
    std::size_t total_, done_ = 0;
    bool shown_;
    int lastTenth_ = -1;
};

using study_io::OutputFile;

// Writes the items of a sweep shard in index order: index K, K+N, K+2N...
// Once a write fails, nothing more is written and write_failed() is true.
class SweepWriter {
public:
    SweepWriter(const study::Case& base, const std::vector<study::SweepAxis>& axes, std::size_t first,
                std::size_t step, OutputFile* json, OutputFile* csv);
    void Add(const study::SweepItem& item);
    std::size_t failed() const { return failed_; }
    bool write_failed() const { return (json_ && json_->failed()) || (csv_ && csv_->failed()); }
    const std::string& first_error() const { return firstError_; }
private:
    void Write(const study::SweepItem& item);
    study::Case base_;
    std::vector<study::SweepAxis> axes_;
    std::vector<std::string> keys_, header_;
    std::size_t next_, step_;
    OutputFile *json_, *csv_;
    std::map<std::size_t, study::SweepItem> waiting_;
    std::size_t failed_ = 0;
    std::string firstError_;
};

}  // namespace velmora::cli
