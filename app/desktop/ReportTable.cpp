/*
 * Derives two things from a parsed report without changing it: the table as CSV text and the row
 * that stands for the pressure peak. The CSV copies the printed texts, while the peak search
 * compares the parsed values.
 */
#include "ReportTable.h"

#include <cmath>
#include <vector>

namespace velmora::desktop {

std::string ReportTableCsv(const TResultReport& report) {
    const char field = report.Separator == ',' ? ';' : ',';
    const std::string length = LengthUnitName(report.Unit);
    std::vector<std::string> names{"X (" + length + ")", "P (Pa)", "P/Pmax (-)", "dP/dx (Pa/" + length + ")",
                                   "H (" + length + ")"};
    for (int k = 0; k < ProfilePoints; ++k) {
        // With mm as the unit, k = 0 gives "V0 (mm/s)".
        names.push_back(std::string(1, 'V').append(std::to_string(k)).append(" (").append(length).append("/s)"));
    }
    std::string out;
    const auto append = [&](std::size_t i, const std::string& text) {
        if (i > 0) out += field;
        out += text;
    };
    for (std::size_t i = 0; i < names.size(); ++i) append(i, names[i]);
    out += '\n';
    for (const TReportRow& row : report.Rows) {
        for (std::size_t i = 0; i < row.Field.size(); ++i) append(i, row.Field[i].Text);
        out += '\n';
    }
    return out;
}

int PeakRowOf(const TResultReport& report, const TTableAnalysis& analysis) {
    const double at = report.Summary.XPmax.Value;
    if (!std::isfinite(at) || report.Rows.empty()) return analysis.PeakRow;
    int nearest = 0;
    for (std::size_t i = 1; i < report.Rows.size(); ++i) {
        // The strict comparison keeps the earlier row on a tie. With X at 0, 0.5 and 1 and the
        // peak at 0.7, row 1 wins (0.2 against 0.7 and 0.3).
        if (std::abs(report.Rows[i].X().Value - at) < std::abs(report.Rows[std::size_t(nearest)].X().Value - at)) {
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}

}  // namespace velmora::desktop
