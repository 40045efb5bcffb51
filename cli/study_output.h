#pragma once
// Where velmora-cli study writes: JSON (one object, or JSON Lines for a
// sweep), CSV rows and the progress bar. Sweep items arrive in any order and
// are written in the order of their index.
#include <cstddef>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cases/result_table.h"
#include "study/study.h"

namespace velmora::cli {

// A file named on the command line, or standard output for "-".
class OutputFile {
public:
    // Throws std::runtime_error naming the file and the cause.
    explicit OutputFile(const std::string& name);
    std::ostream& stream() { return file_ ? *file_ : *out_; }
    // Flushes; returns an empty text or the cause of a failed write.
    std::string Finish();
    const std::string& name() const { return name_; }
private:
    std::string name_;
    std::unique_ptr<std::ofstream> file_;
    std::ostream* out_ = nullptr;
};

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

// Writes the items of a sweep shard in index order: index K, K+N, K+2N...
class SweepWriter {
public:
    SweepWriter(const study::Case& base, const std::vector<study::SweepAxis>& axes, std::size_t first,
                std::size_t step, OutputFile* json, OutputFile* csv);
    void Add(const study::SweepItem& item);
    std::size_t failed() const { return failed_; }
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
