#pragma once
// Reading a Velmora result file back: the condition block, the table and the
// summary, each number with its text as printed and its value.
//
// The layout is checked strictly, line by line, in either length unit and
// with '.' or ',' as decimal separator (found in the file, whatever the
// process-wide separator is). Nothing here depends on a user-interface
// toolkit.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "report/result_file.h"
#include "solver/errors.h"
#include "solver/solution_tables.h"

namespace velmora {

// One number of a report: its text exactly as the file has it (decimal
// separator included) and the double nearest to that text. The value is in
// the unit the file prints it in (mm or cm, mm/s or cm/s, Pa/mm or Pa/cm,
// mm²/s or cm²/s); "INF", "-INF" and "NAN" read as infinities and NaN.
struct TPrintedNumber {
    std::string Text;
    double Value = 0.0;
};

// Lines 3 to 7: blade width, minimum gap, maximum gap, film speed, viscosity.
struct TReportConditions {
    TPrintedNumber L, H0, H1, U, Mu;
};

// The fields of a table row in the order of the file.
enum TRowField { rfX, rfP, rfPRatio, rfDPdx, rfH, rfV0 };
inline constexpr int RowFieldCount = rfV0 + ProfilePoints;  // 16

// One table row: position, pressure (Pa), P/Pmax, dP/dx, gap height and the
// velocities at y = k·H/10, k = 0..10.
struct TReportRow {
    std::array<TPrintedNumber, RowFieldCount> Field;

    const TPrintedNumber& X() const { return Field[rfX]; }
    const TPrintedNumber& P() const { return Field[rfP]; }
    const TPrintedNumber& PRatio() const { return Field[rfPRatio]; }
    const TPrintedNumber& DPdx() const { return Field[rfDPdx]; }
    const TPrintedNumber& H() const { return Field[rfH]; }
    const TPrintedNumber& V(int k) const { return Field[rfV0 + k]; }
};

// The four summary lines: flow rate, coating thickness, thickness ratio, and
// the pressure maximum (Pa) with its position.
struct TReportSummary {
    TPrintedNumber Q, Hp, HpRatio, Pmax, XPmax;
};

struct TResultReport {
    TLengthUnit Unit = luMm;
    char Separator = '.';  // '.' or ','; '.' when no number of the file shows one
    // Lines 3 to 7 and the four summary lines as the file has them, in UTF-8
    // (the viscosity line's Shift_JIS mu becomes U+03BC).
    std::array<std::string, 5> ConditionLines;
    std::array<std::string, 4> SummaryLines;
    TReportConditions Conditions;
    std::vector<TReportRow> Rows;  // N + 1 rows, inlet edge first
    TReportSummary Summary;
};

// Why a file was refused. Line() is the 1-based number of the first line
// that is not as expected, Expected() says what should have been there; the
// message reads "line 12: expected ...".
class EResultReadError : public Exception {
public:
    EResultReadError(const std::string& message, int line, std::string expected)
        : Exception(message), line_(line), expected_(std::move(expected)) {}
    int Line() const { return line_; }  // 0 when the file could not be read at all
    const std::string& Expected() const { return expected_; }

private:
    int line_;
    std::string expected_;
};

// The bytes do not begin like a Velmora report (an empty line, then
// "[OPERATING CONDITION]"): a file of some other program.
class ENotVelmoraReport : public EResultReadError {
public:
    ENotVelmoraReport(int line, const std::string& expected);
};

// The file begins like a Velmora report but a later line is not as Velmora
// writes it: truncated, edited or corrupted.
class EDamagedReport : public EResultReadError {
public:
    EDamagedReport(int line, const std::string& expected, const std::string& found = "");
};

// Parses the bytes of a report. Throws ENotVelmoraReport or EDamagedReport.
TResultReport ParseResultReport(std::string_view bytes);

// Reads and parses a report file. Throws EResultReadError (line 0) when the
// file cannot be read, otherwise as ParseResultReport.
TResultReport ReadResultReport(const std::filesystem::path& file);

// "mm" or "cm".
const char* LengthUnitName(TLengthUnit unit);

}  // namespace velmora
