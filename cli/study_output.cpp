#include "cli/study_output.h"

#include <unistd.h>

#include <iostream>

#include "cases/result_json.h"

namespace velmora::cli {

using namespace velmora::study_io;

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

SweepWriter::SweepWriter(const study::Case& base, const std::vector<study::SweepAxis>& axes, std::size_t first,
                         std::size_t step, OutputFile* json, OutputFile* csv)
    : base_(base), axes_(axes), next_(first), step_(step), json_(json), csv_(csv) {
    for (const study::SweepAxis& a : axes) keys_.push_back(a.key);
    // The columns of any result of this sweep: the keys in use depend on the
    // shape, model and mode, which a sweep does not vary.
    study::Result shape;
    shape.inputs = base;
    header_ = FlatRow(ResultJson(shape), keys_).names;
    header_.push_back("error");
    if (csv_) csv_->Write(CsvHeader(header_));
}

void SweepWriter::Add(const study::SweepItem& item) {
    if (write_failed()) return;
    waiting_.emplace(item.index, item);
    for (auto it = waiting_.find(next_); it != waiting_.end(); it = waiting_.find(next_)) {
        Write(it->second);
        waiting_.erase(it);
        next_ += step_;
    }
}

void SweepWriter::Write(const study::SweepItem& item) {
    Json json;
    if (item.result) {
        json = ResultJson(*item.result);
    } else {
        study::Case c = base_;
        for (std::size_t i = 0; i < axes_.size() && i < item.varied.size(); ++i) {
            study::SetQuantity(c, axes_[i].key, item.varied[i]);
        }
        json = FailedCaseJson(c, item.error);
        if (failed_++ == 0) firstError_ = item.error;
    }
    if (json_) json_->Write(JsonLine(json) + '\n');
    if (csv_) csv_->Write(CsvLine(Aligned(FlatRow(json, keys_), header_)));
}

}  // namespace velmora::cli
