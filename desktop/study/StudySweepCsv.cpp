#include "desktop/study/StudySweepCsv.h"

#include <stdexcept>

#include "cases/result_table.h"

namespace velmora::desktop {

std::vector<std::string> SweepCsvColumns(const study::Case& base, const std::vector<study::SweepAxis>& axes) {
    std::vector<std::string> keys;
    for (const study::SweepAxis& axis : axes) keys.push_back(axis.key);
    // The columns of the command line's CSV: a result of this case's shape,
    // model and mode, which a sweep does not vary, then the error.
    std::vector<std::string> header = study_io::FlatRow(study_io::ResultJson(study_io::ResultShape(base)), keys).names;
    header.push_back("error");
    return header;
}

std::string SweepCsvLine(const study::Case& base, const study::SweepItem& item,
                         const std::vector<study::SweepAxis>& axes, const std::vector<std::string>& columns) {
    std::vector<std::string> keys;
    for (const study::SweepAxis& axis : axes) keys.push_back(axis.key);
    study_io::Json json;
    if (item.result) {
        json = study_io::ResultJson(*item.result);
    } else {
        study::Case c = base;
        for (std::size_t i = 0; i < axes.size() && i < item.varied.size(); ++i) {
            study::SetQuantity(c, axes[i].key, item.varied[i]);
        }
        json = study_io::FailedCaseJson(c, item.error);
    }
    return study_io::CsvLine(study_io::Aligned(study_io::FlatRow(json, keys), columns));
}

std::string SweepCsv(const study::Case& base, const std::vector<study::SweepItem>& items,
                     const std::vector<study::SweepAxis>& axes) {
    const std::vector<std::string> columns = SweepCsvColumns(base, axes);
    std::string out = study_io::CsvHeader(columns);
    for (const study::SweepItem& item : items) out += SweepCsvLine(base, item, axes, columns);
    return out;
}

SweepSpool::SweepSpool(std::string header) : file_(std::tmpfile()), header_(std::move(header)) {}

SweepSpool::~SweepSpool() {
    if (file_) std::fclose(file_);
}

std::uint64_t SweepSpool::Append(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!file_ || std::fseek(file_, 0, SEEK_END) != 0 || std::fwrite(line.data(), 1, line.size(), file_) != line.size()) {
        throw std::runtime_error("The sweep's table cannot be kept in a temporary file.");
    }
    const std::uint64_t at = end_;
    end_ += line.size();
    return at;
}

std::string SweepSpool::Read(std::uint64_t at, std::uint32_t length) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string line(length, '\0');
    if (!file_ || std::fflush(file_) != 0 || std::fseek(file_, long(at), SEEK_SET) != 0 ||
        std::fread(line.data(), 1, length, file_) != length) {
        throw std::runtime_error("The sweep's table cannot be read back from its temporary file.");
    }
    return line;
}

}  // namespace velmora::desktop
