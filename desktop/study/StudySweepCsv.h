#pragma once
// A sweep's CSV table as the command line writes it (the varied keys, then
// every input and result in SI units, then the error), spooled to a
// temporary file line by line as cases finish, so that the window keeps no
// full result in memory; written out in index order.
#include <QIODevice>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "study/study.h"

namespace velmora::desktop {

// The columns of the CSV of a sweep of `base` over `axes`.
std::vector<std::string> SweepCsvColumns(const study::Case& base, const std::vector<study::SweepAxis>& axes);
// The line (with its newline) of one case of that sweep.
std::string SweepCsvLine(const study::Case& base, const study::SweepItem& item,
                         const std::vector<study::SweepAxis>& axes, const std::vector<std::string>& columns);
// The whole CSV text of `items` in the order given.
std::string SweepCsv(const study::Case& base, const std::vector<study::SweepItem>& items,
                     const std::vector<study::SweepAxis>& axes);

// Lines appended from any thread (one at a time), read back by position.
class SweepSpool {
public:
    explicit SweepSpool(std::string header);
    ~SweepSpool();
    SweepSpool(const SweepSpool&) = delete;
    SweepSpool& operator=(const SweepSpool&) = delete;

    // Where the line starts; throws std::runtime_error when it cannot be kept.
    std::uint64_t Append(const std::string& line);
    std::string Read(std::uint64_t at, std::uint32_t length);
    const std::string& Header() const { return header_; }

private:
    std::mutex mutex_;
    std::FILE* file_;
    std::uint64_t end_ = 0;
    std::string header_;
};

}  // namespace velmora::desktop
