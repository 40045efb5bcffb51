#pragma once
// Where velmora-cli study writes: JSON (one object, or JSON Lines for a
// sweep), CSV rows and the progress bar. Sweep items arrive in any order and
// are written in the order of their index.
#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cases/result_table.h"
#include "cases/study_output_file.h"
#include "cases/sweep_text.h"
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

using cases::OutputFile;
class AppendFile;

// The file of --resume as the writer appends to it.
struct ResumedFile {
    AppendFile* file = nullptr;
    bool csv = false;          // CSV rows rather than JSON Lines
    bool has_header = false;   // a CSV file that holds its header already
    std::shared_ptr<const std::vector<bool>> done;  // the indices it holds
};

// Writes the items of a sweep shard in index order: index K, K+N, K+2N...,
// passing over the indices in `done` (already in the file, --resume). A JSON
// line starts with the case's index and the sweep's case count:
// {"index": 12, "cases": 400, "inputs": ...}. Lines reach the file in
// blocks that end at a line's end, so an interrupted run leaves whole lines.
// Once a write fails, nothing more is written and write_failed() is true.
class SweepWriter {
public:
    // JSON Lines go to `json`, CSV rows to `csv`; with `resumed.file`
    // (--resume) its format goes there instead.
    SweepWriter(const study::SweepPlan& plan, OutputFile* json, OutputFile* csv, ResumedFile resumed = {});
    // The item's JSON line and CSV row into item.texts; safe to call from
    // several threads at once (the sweep's `prepare`), so that only the
    // writing waits for the sink's lock. Add writes items without texts too.
    void Prepare(study::SweepItem& item) const;
    void Add(const study::SweepItem& item);
    // Writes the lines still held; call before OutputFile::Finish.
    void Flush();
    std::size_t failed() const { return failed_; }
    // Read by every worker before each case (the sweep's cancel): a flag on
    // a cache line of its own, set after each write, not the files' state.
    bool write_failed() const { return writeFailed_.value.load(std::memory_order_relaxed); }
    const std::string& first_error() const { return firstError_; }
private:
    // A case's texts, held while the cases before it are still to come;
    // held texts keep their storage for the next one that waits (a pool of
    // the map's nodes), so a case that waits allocates nothing.
    struct Held {
        bool solved = true;
        std::string error, json, csv;
    };
    using Waiting = std::map<std::size_t, Held>;
    void Hold(const study::SweepItem& item);
    void Write(bool solved, const std::string& error, const std::string& json, const std::string& csv);
    void Skip();
    void NoteFailure();
    cases::SweepText text_;
    std::size_t next_, step_;
    std::string jsonBlock_, csvBlock_;
    OutputFile *json_, *csv_;
    ResumedFile resumed_;
    Waiting waiting_;
    std::vector<Waiting::node_type> spare_;
    std::size_t failed_ = 0;
    std::string firstError_;
    struct alignas(64) Flag {
        std::atomic<bool> value{false};
    } writeFailed_;
};

}  // namespace velmora::cli
