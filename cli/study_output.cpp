#include "cli/study_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "cases/result_json.h"

namespace velmora::cli {

using namespace velmora::study_io;

OutputFile::OutputFile(const std::string& name, bool append) : name_(name) {
    if (name == "-") {
        out_ = &std::cout;
        return;
    }
    file_ = std::make_unique<std::ofstream>(name, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    if (!*file_) throw std::runtime_error(name + ": cannot be written (" + std::strerror(errno) + ")");
}

std::string OutputFile::Finish() {
    stream().flush();
    if (file_) file_->close();
    if (file_ ? file_->fail() : !*out_) return std::strerror(errno ? errno : EIO);
    return "";
}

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

SweepWriter::SweepWriter(const study::SweepPlan& plan, OutputFile* json, OutputFile* csv,
                         std::shared_ptr<const std::vector<bool>> done)
    : base_(plan.base),
      keys_(study::VariedKeys(plan)),
      next_(plan.shard_index),
      step_(plan.shard_count),
      cases_(study::SweepCaseCount(plan)),
      done_(std::move(done)),
      json_(json),
      csv_(csv) {
    // The columns of any result of this sweep: the keys in use depend on the
    // shape, model and mode, which a sweep does not vary.
    study::Result shape;
    shape.inputs = base_;
    header_ = FlatRow(ResultJson(shape), keys_).names;
    header_.push_back("error");
    if (csv_) csv_->stream() << CsvHeader(header_);
    Skip();
}

void SweepWriter::Skip() {
    while (done_ && next_ < done_->size() && (*done_)[next_]) next_ += step_;
}

void SweepWriter::Add(const study::SweepItem& item) {
    waiting_.emplace(item.index, item);
    for (auto it = waiting_.find(next_); it != waiting_.end(); it = waiting_.find(next_)) {
        Write(it->second);
        waiting_.erase(it);
        next_ += step_;
        Skip();
    }
}

void SweepWriter::Flush() {
    if (json_ && !jsonBlock_.empty()) json_->stream().write(jsonBlock_.data(), std::streamsize(jsonBlock_.size())).flush();
    if (csv_ && !csvBlock_.empty()) csv_->stream().write(csvBlock_.data(), std::streamsize(csvBlock_.size())).flush();
    jsonBlock_.clear();
    csvBlock_.clear();
}

void SweepWriter::Prepare(study::SweepItem& item) const {
    Json json{{"index", item.index}, {"cases", cases_}};
    if (item.result) {
        json.update(ResultJson(*item.result));
    } else {
        study::Case c = base_;
        for (std::size_t i = 0; i < keys_.size() && i < item.varied.size(); ++i) {
            study::SetQuantity(c, keys_[i], item.varied[i]);
        }
        json.update(FailedCaseJson(c, item.error));
    }
    item.texts.assign(2, {});
    if (json_) item.texts[0] = JsonLine(json) + '\n';
    if (csv_) {
        json.erase("index");
        json.erase("cases");
        item.texts[1] = CsvLine(Aligned(FlatRow(json, keys_), header_));
    }
}

void SweepWriter::Write(const study::SweepItem& item) {
    if (!item.result && failed_++ == 0) firstError_ = item.error;
    if (item.texts.size() == 2) {
        jsonBlock_ += item.texts[0];
        csvBlock_ += item.texts[1];
    } else {
        study::SweepItem prepared = item;
        Prepare(prepared);
        jsonBlock_ += prepared.texts[0];
        csvBlock_ += prepared.texts[1];
    }
    constexpr std::size_t kBlock = 1 << 16;
    if (jsonBlock_.size() >= kBlock || csvBlock_.size() >= kBlock) Flush();
}

}  // namespace velmora::cli
