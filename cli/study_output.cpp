#include "cli/study_output.h"

#include <unistd.h>

#include <iostream>

#include "cases/result_json.h"
#include "cli/sweep_lines.h"

namespace velmora::cli {

using namespace velmora::cases;

ProgressBar::ProgressBar(std::size_t total) : total_(total), shown_(total > 1 && isatty(STDERR_FILENO) == 1) {}

void ProgressBar::Step() {
    ++done_;
    if (!shown_) return;
    const int tenth = static_cast<int>(done_ * 1000 / total_);
    if (tenth == lastTenth_) return;
    lastTenth_ = tenth;
    constexpr int Width = 40;
    const int filled = static_cast<int>(done_ * Width / total_);
    std::cerr << "\r[" << std::string(filled, '#') << std::string(Width - filled, ' ') << "] " << done_ << "/"
              << total_ << std::flush;
}

void ProgressBar::Done() {
    if (shown_) std::cerr << "\r" << std::string(60 + 2 * std::to_string(total_).size(), ' ') << "\r" << std::flush;
}

SweepWriter::SweepWriter(const study::SweepPlan& plan, OutputFile* json, OutputFile* csv, ResumedFile resumed)
    : text_(plan),
      next_(plan.shard_index),
      step_(plan.shard_count),
      json_(json),
      csv_(csv),
      resumed_(std::move(resumed)) {
    if (csv_) csv_->Write(CsvHeader(text_.columns()));
    if (resumed_.file && resumed_.csv && !resumed_.has_header) resumed_.file->Write(CsvHeader(text_.columns()));
    NoteFailure();
    Skip();
}

void SweepWriter::Skip() {
    const std::vector<bool>* done = resumed_.done.get();
    while (done && next_ < done->size() && (*done)[next_]) next_ += step_;
}

void SweepWriter::Add(const study::SweepItem& item) {
    if (write_failed()) return;
    if (item.texts.size() != 2) {
        study::SweepItem prepared = item;
        Prepare(prepared);
        Add(prepared);
        return;
    }
    if (item.index != next_) {
        Hold(item);
        return;
    }
    Write(item.result.has_value(), item.error, item.texts[0], item.texts[1]);
    next_ += step_;
    Skip();
    for (auto it = waiting_.find(next_); it != waiting_.end(); it = waiting_.find(next_)) {
        const Held& h = it->second;
        Write(h.solved, h.error, h.json, h.csv);
        spare_.push_back(waiting_.extract(it));
        next_ += step_;
        Skip();
    }
}

void SweepWriter::Hold(const study::SweepItem& item) {
    Waiting::node_type node;
    if (spare_.empty()) {
        node = Waiting{{item.index, Held{}}}.extract(item.index);
    } else {
        node = std::move(spare_.back());
        spare_.pop_back();
        node.key() = item.index;
    }
    Held& h = node.mapped();
    h.solved = item.result.has_value();
    h.error.assign(item.error);
    h.json.assign(item.texts[0]);
    h.csv.assign(item.texts[1]);
    waiting_.insert(std::move(node));
}

void SweepWriter::NoteFailure() {
    if ((json_ && json_->failed()) || (csv_ && csv_->failed()) || (resumed_.file && resumed_.file->failed()))
        writeFailed_.value.store(true, std::memory_order_relaxed);
}

void SweepWriter::Flush() {
    // Whole lines at a time, so that a run cut short leaves whole lines.
    if (resumed_.file) resumed_.file->Write(resumed_.csv ? csvBlock_ : jsonBlock_);
    if (json_ && !jsonBlock_.empty() && json_->Write(jsonBlock_)) json_->Flush();
    if (csv_ && !csvBlock_.empty() && csv_->Write(csvBlock_)) csv_->Flush();
    jsonBlock_.clear();
    csvBlock_.clear();
    NoteFailure();
}

void SweepWriter::Prepare(study::SweepItem& item) const {
    const bool resumedCsv = resumed_.file && resumed_.csv;
    text_.Prepare(item, json_ || (resumed_.file && !resumed_.csv), csv_ || resumedCsv);
}

void SweepWriter::Write(bool solved, const std::string& error, const std::string& json, const std::string& csv) {
    if (!solved && failed_++ == 0) firstError_ = error;
    jsonBlock_ += json;
    csvBlock_ += csv;
    constexpr std::size_t kBlock = 1 << 16;
    if (jsonBlock_.size() >= kBlock || csvBlock_.size() >= kBlock) Flush();
}

}  // namespace velmora::cli
