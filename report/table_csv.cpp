#include "table_csv.h"

#include <charconv>
#include <string_view>
#include <vector>

namespace velmora {

namespace {

// Rows of fields joined by one separator, each row ending with LF.
class TCsv {
public:
    explicit TCsv(char separator) : separator_(separator) {}

    void Field(std::string_view text) {
        if (!atRowStart_) out_ += separator_;
        out_ += text;
        atRowStart_ = false;
    }
    // The shortest text that reads back to the same double.
    void Field(double value) {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        Field(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
    }
    void EndRow() {
        out_ += '\n';
        atRowStart_ = true;
    }
    void Reserve(std::size_t bytes) { out_.reserve(bytes); }
    std::string Take() { return std::move(out_); }

private:
    char separator_;
    std::string out_;
    bool atRowStart_ = true;
};

// The column names with their units: X (u), P (Pa), P/Pmax (-), dP/dx (Pa/u),
// H (u), V0 (u/s) ... V10 (u/s).
void Header(TCsv& csv, const std::string& length) {
    for (const std::string& name : {"X (" + length + ")", std::string("P (Pa)"), std::string("P/Pmax (-)"),
                                    "dP/dx (Pa/" + length + ")", "H (" + length + ")"}) {
        csv.Field(name);
    }
    for (int k = 0; k < ProfilePoints; ++k) csv.Field("V" + std::to_string(k) + " (" + length + "/s)");
    csv.EndRow();
}

}  // namespace

std::string SolutionTableCsv(const TSolutionTables& t) {
    TCsv csv(',');
    Header(csv, "cm");
    for (std::int32_t i = 0; i <= t.N; ++i) {
        const auto at = static_cast<std::size_t>(i);
        for (const double value : {t.X[at], t.P[at], t.PRatio[at], t.DPdx[at], t.H[at]}) csv.Field(value);
        for (const double v : t.V[at]) csv.Field(v);
        csv.EndRow();
    }
    return csv.Take();
}

std::string ReportTableCsv(const TResultReport& report) {
    TCsv csv(report.Separator == ',' ? ';' : ',');
    csv.Reserve(report.Bytes ? report.Bytes->size() : 0);
    Header(csv, LengthUnitName(report.Unit));
    for (const TReportRow& row : report.Rows) {
        for (const TPrintedNumber& field : row.Field) csv.Field(field.Text);
        csv.EndRow();
    }
    return csv.Take();
}

}  // namespace velmora
