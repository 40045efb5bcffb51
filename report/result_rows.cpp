// The rows of a read report, split into their sixteen numbers on demand.
#include "report/printed_number.h"
#include "report/result_reader.h"

namespace velmora {

using namespace printed_number;

TReportRow TReportRows::operator[](std::size_t i) const {
    const std::string_view line(lines_[i].Start, lines_[i].Length);
    TReportRow row;
    std::size_t pos = 0;
    for (TPrintedNumber& field : row.Field) {
        while (pos < line.size() && line[pos] == ' ') ++pos;
        const std::size_t start = pos;
        while (pos < line.size() && line[pos] != ' ') ++pos;
        field.Text = line.substr(start, pos - start);
        TNumberParts parts;
        if (!IsInfOrNan(field.Text)) SplitNumber(field.Text, parts);
        field.Value = ValueOf(field.Text, parts);
    }
    return row;
}

}  // namespace velmora
