// Result file writer: the bytes of the report in both units, the right-aligned
// field, and how the three phases behave when the file cannot be opened or
// written.
#include "report/result_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report/decimal_digits.h"
#include "temp_dir.h"
#include "report/decimal_separator.h"
#include "report/report_errors.h"
#include "solver/exit_gradient_search.h"
#include "solver/gap_model.h"
#include "solver/profiles.h"
#include "solver/solver_state.h"

namespace {

namespace fs = std::filesystem;
using velmora::LengthUnit::Centimetre;
using velmora::LengthUnit::Millimetre;
using velmora::LengthUnit;
using velmora::TOperatingCondition;
using velmora::TReportState;
using velmora::TSolutionTables;
using velmora::TSolveResult;
using velmora::FileOpenCause;

using velmora::testing::ReadBytes;
using velmora::testing::WriteBytes;

// The lines of a file whose every line ends with CR LF; a stray CR or LF, or
// bytes after the last CR LF, fail the test.
std::vector<std::string> SplitLines(const std::string& bytes) {
    // Splits at each CR LF and drops the pair. An empty text gives no lines and a lone CR LF gives
    // one empty line; "a", CR LF, "b" gives the line "a" and a failure that quotes "b".
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "bytes after the last CR LF: " << bytes.substr(start);
            break;
        }
        const std::string line = bytes.substr(start, end - start);
        // The search above stops at the first complete pair, so a CR or LF left inside the line is
        // one without its partner.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "stray CR or LF in line " << lines.size() + 1;
        lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

// The size check is fatal because the loop indexes both vectors by the expected size. It leaves
// only this helper, not the calling test.
void ExpectLines(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "line " << i + 1;
}

std::string Repeat(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

// Counts the entries of the process's descriptor folder. Reading the folder takes a descriptor
// too, which is counted as well, so a result only has meaning in comparison with another call.
std::size_t OpenDescriptorCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// An exclusive lock taken through an open file description of its own, as
// another program holding the file would.
class HeldLock {
public:
    // flock ties the lock to the open file description, so this descriptor conflicts with a
    // separate open of the same file even within one process. LOCK_NB makes a failed attempt
    // return at once instead of hanging the test.
    explicit HeldLock(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    // Closing the only descriptor of the description also gives up the lock. Copies are forbidden
    // because two objects would close the same number.
    ~HeldLock() { ::close(fd_); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    int fd_;
};

// The initial values of the main window, stored in cm–s units.
TOperatingCondition WorkedExample() { return {4.0, 0.1, 0.5, 4.0, 50.0}; }

// Three hand-filled grid points with zero, negative and positive values, and
// velocities that need no padding, padding and more room than the field has.
TSolutionTables SmallTables() {
    TSolutionTables t;
    // N is the last index, so the loops over the tables run to i <= N and this gives three points.
    t.N = 2;
    const double x[] = {0.0, 0.001, 0.002};
    const double p[] = {0.0, -1234.5, 2469.0};
    const double ratio[] = {0.0, -0.5, 1.0};
    const double gradient[] = {1234.5, -250.0, 0.0};
    const double h[] = {0.5, 0.45, 0.4};
    // In the first profile -0.125 is exact in binary and sits halfway at two decimals; the reports
    // expect it rounded away from zero, -0.13 in cm/s and -1.3 in mm/s. In the last one -100.0
    // needs six characters in a field of five and pushes the rest of the row right.
    const velmora::TVelocityProfile v[] = {
        {4.0, 3.5, 3.0, 2.5, 2.0, 1.5, 1.0, 0.5, 0.25, -0.125, 0.0},
        {4.0, 3.6, 3.2, 2.8, 2.4, 2.0, 1.6, 1.2, 0.8, 0.4, 0.0},
        {12.5, 10.0, 7.5, 5.0, 2.5, 0.0, -2.5, -5.0, -7.5, -10.0, -12.34},
    };
    for (int i = 0; i <= t.N; ++i) {
        t.X[i] = x[i];
        t.P[i] = p[i];
        t.PRatio[i] = ratio[i];
        t.DPdx[i] = gradient[i];
        t.H[i] = h[i];
        t.V[i] = v[i];
    }
    return t;
}

// In order: flow rate, product thickness, thickness ratio, peak pressure and peak position. The
// last two agree with the third point of SmallTables, and -1234.5 / 2469 gives the ratio -0.5 of
// its second point.
TSolveResult SmallResult() { return {0.2, 0.05, 0.5, 2469.0, 0.002}; }

// One grid point at x = 0 with everything zero but a gap of 0.5 cm.
TSolutionTables ZeroPoint() {
    // Leaves one row in which every column but the gap prints as zero, so a test can change a
    // single field and predict the whole line.
    TSolutionTables t;
    t.N = 0;
    t.X[0] = 0.0;
    t.P[0] = 0.0;
    t.PRatio[0] = 0.0;
    t.DPdx[0] = 0.0;
    t.H[0] = 0.5;
    t.V[0].fill(0.0);
    return t;
}

// The lengths and the speed are ten times the stored cm values, while the viscosity is not scaled.
// The mu is spelled as two bytes; the parenthesis after \xCA ends the escape, which would
// otherwise swallow any hex digit that followed.
const std::vector<std::string> WorkedExampleMm = {
    "",
    "[OPERATING CONDITION]",
    "  Blade Width L (mm)             = 40.00",
    "  Minimum Gap H0 (mm)            = 1.000",
    "  Maximum Gap H1 (mm)            = 5.00",
    "  Base Film Speed Uf (mm/s)      = 40.0",
    "  Viscosity \x83\xCA(Pa.s)             = 50.00",
    "",
};

// Lengths and speed have one decimal more than in millimetres, 4.000 against 40.00, so both units
// show the same resolution.
const std::vector<std::string> WorkedExampleCm = {
    "",
    "[OPERATING CONDITION]",
    "  Blade Width L (cm)             = 4.000",
    "  Minimum Gap H0 (cm)            = 0.1000",
    "  Maximum Gap H1 (cm)            = 0.500",
    "  Base Film Speed Uf (cm/s)      = 4.00",
    "  Viscosity \x83\xCA(Pa.s)             = 50.00",
    "",
};

// Gives each test its own folder, a report state that points to result.txt in it, and a known
// decimal separator. WriteReport runs the three phases on one file object, and ReportLines reads
// the result back from whatever name the state holds at that moment.
class ResultFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The separator is a process-wide setting, so it is saved here and put back in TearDown,
        // which also runs when a fatal check ends a test early.
        savedSeparator_ = velmora::DecimalSeparator();
        velmora::SetDecimalSeparator('.');
        report_.ResultFileName = Path("result.txt");
    }

    void TearDown() override {
        velmora::SetDecimalSeparator(savedSeparator_);
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // All three phases, as one run writes them.
    void WriteReport(LengthUnit unit, const TOperatingCondition& condition, const TSolutionTables& tables,
                     const TSolveResult& result) {
        // The unit is read from the report state by the phases, so it must be set before the first
        // of them.
        report_.LengthUnit = unit;
        velmora::TResultFile file;
        // A failure here returns from WriteReport only; the calling test goes on and then reads
        // whatever file is there.
        ASSERT_EQ(velmora::WriteConditions(report_, file, condition), FileOpenCause::None);
        ASSERT_TRUE(report_.FileOk);
        velmora::WriteTableHeader(report_, file);
        // The last phase closes the file as well, after which the same name can be opened again
        // for another report in the same test.
        velmora::WriteResults(report_, file, tables, result);
    }

    std::vector<std::string> ReportLines() const { return SplitLines(ReadBytes(report_.ResultFileName)); }

    velmora::testing::TempDir temp_;
    // Members are initialised in the order they are declared, so temp_ has to stay above dir_,
    // which reads its path.
    fs::path dir_ = temp_.Path();
    char savedSeparator_ = '.';
    TReportState report_;
};

// Shows that the width is a minimum for the field and not a limit: "-123.0" keeps its six
// characters at width 5.
TEST(PadFixedTest, PadsOnlyTextsOfThreeCharactersUpToTheWidth) {
    struct Case {
        int width, digits;
        double value;
        const char* text;
    };
    // The entries around three characters mark the boundary: at width 6, "42" stays as it is while
    // "123" gets three blanks.
    const Case cases[] = {
        {6, 2, 0.01, "  0.01"},
        {7, 2, 33.5, "  33.50"},
        {4, 3, 0.5, "0.500"},        // longer than the width: not cut
        {5, 1, -123.0, "-123.0"},
        {5, 1, -1.5, " -1.5"},
        {5, 2, 12.5, "12.50"},       // exactly the width
        {6, 0, 7.0, "7"},            // one character: not padded
        {6, 0, 42.0, "42"},          // two characters: not padded
        {6, 0, 123.0, "   123"},     // three characters: padded
        {2, 1, 5.0, "5.0"},          // width below 3: never padded
        {7, 2, 123456789.0, "1.234568E08"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(velmora::PadFixed(static_cast<std::uint8_t>(c.width), static_cast<std::uint8_t>(c.digits), c.value),
                  c.text)
            << "PadFixed(" << c.width << ", " << c.digits << ", " << c.value << ")";
    }
}

// The two expected texts come from the same tables, so they also fix the conversions: pressures
// are equal, the gradient per mm is a tenth, and the flow rate grows by 100, from 0.2 to 20, since
// a volume gains 1000 and the width divides by 10.
TEST_F(ResultFileTest, WholeReportMatchesTheLayoutInBothUnits) {
    std::vector<std::string> mm = WorkedExampleMm;
    mm.insert(mm.end(), {
        "[SIMULATION RESULTS]",
        "   X      P       P/Pmax   dP/dx      H      V0    V1    V2    V3    V4    V5    V6    V7    V8    V9   V10",
        "  (mm)   (Pa)      (-)    (Pa/mm)    (mm)   <----------------------------(mm/s)----------------------------> ",
        "  0.00  0.00E+00  0.000  1.23E+02    5.00   40.0  35.0  30.0  25.0  20.0  15.0  10.0   5.0   2.5  -1.3   0.0 ",
        "  0.01 -1.23E+03 -0.500 -2.50E+01    4.50   40.0  36.0  32.0  28.0  24.0  20.0  16.0  12.0   8.0   4.0   0.0 ",
        "  0.02  2.47E+03  1.000  0.00E+00    4.00  125.0 100.0  75.0  50.0  25.0   0.0 -25.0 -50.0 -75.0 -100.0 -123.4 ",
        "",
        "Flow Rate Q (mm3/s.mm)                =  20.000",
        "Coating Thickness of Product Hp (mm)  =  0.5000",
        "Coating Thickness Ratio Hp/H0         =  0.500",
        "Maximum Pressure Pmax (Pa)            =  2.47E+03  (at x =    0.02 mm)",
    });
    std::vector<std::string> cm = WorkedExampleCm;
    cm.insert(cm.end(), {
        "[SIMULATION RESULTS]",
        "   X       P     P/Pmax   dP/dx      H      V0    V1    V2    V3    V4    V5    V6    V7    V8    V9   V10",
        "  (cm)    (Pa)    (-)    (Pa/cm)    (cm)  <-----------------------------(cm/s)----------------------------> ",
        " 0.000  0.00E+00  0.0000  1.23E+03  0.500   4.00  3.50  3.00  2.50  2.00  1.50  1.00  0.50  0.25 -0.13  0.00 ",
        " 0.001 -1.23E+03 -0.5000 -2.50E+02  0.450   4.00  3.60  3.20  2.80  2.40  2.00  1.60  1.20  0.80  0.40  0.00 ",
        " 0.002  2.47E+03  1.0000  0.00E+00  0.400  12.50 10.00  7.50  5.00  2.50  0.00 -2.50 -5.00 -7.50 -10.00 -12.34 ",
        "",
        "Flow Rate Q (cm3/s.cm)                =  0.20000",
        "Coating Thickness of Product Hp (cm)  =  0.05000",
        "Coating Thickness Ratio Hp/H0         =  0.500",
        "Maximum Pressure Pmax (Pa)            =  2.47E+03  (at x =   0.002 cm)",
    });
    // The lines member is a reference to the local vectors, which spares a copy but ties the array
    // to their lifetime.
    const struct {
        LengthUnit unit;
        const std::vector<std::string>& lines;
    } cases[] = {{LengthUnit::Millimetre, mm}, {LengthUnit::Centimetre, cm}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit == LengthUnit::Millimetre ? "mm" : "cm");
        WriteReport(c.unit, WorkedExample(), SmallTables(), SmallResult());
        ExpectLines(ReportLines(), c.lines);
    }
}

TEST_F(ResultFileTest, ConditionLabelsAlignTheEqualsSignAndCarryTheShiftJisMu) {
    for (const LengthUnit unit : {LengthUnit::Millimetre, LengthUnit::Centimetre}) {
        SCOPED_TRACE(unit == LengthUnit::Millimetre ? "mm" : "cm");
        report_.LengthUnit = unit;
        // A new object for each pass: the previous one still held the file when its pass ended,
        // and must be gone before the same name can be opened again.
        velmora::TResultFile file;
        velmora::WriteConditions(report_, file, WorkedExample());
        const std::vector<std::string> lines = ReportLines();
        ASSERT_EQ(lines.size(), 8u);
        // Indices 2 to 6 are the five labelled lines; 0 and 7 are blank and 1 is the section
        // title.
        for (int i = 2; i <= 6; ++i) EXPECT_EQ(lines[i].find('='), 33u) << "line " << i + 1;
        const std::string& viscosity = lines[6];
        EXPECT_EQ(static_cast<unsigned char>(viscosity[12]), 0x83);
        EXPECT_EQ(static_cast<unsigned char>(viscosity[13]), 0xCA);
        EXPECT_EQ(viscosity.substr(14, 6), "(Pa.s)");
    }
}

TEST_F(ResultFileTest, HeadingFollowsTheColumnRuns) {
    const auto blanks = [](int n) { return std::string(n, ' '); };
    // Despite its name the first count is the run after X, up to P. The second is the run from P
    // to P/Pmax.
    auto names = [&](int blanksBeforeX, int blanksBeforeRatio) {
        std::string line = blanks(3) + "X" + blanks(blanksBeforeX) + "P" + blanks(blanksBeforeRatio) + "P/Pmax" +
                           blanks(3) + "dP/dx" + blanks(6) + "H" + blanks(6) + "V0";
        for (int k = 1; k <= 9; ++k) line += blanks(4) + "V" + std::to_string(k);
        return line + blanks(3) + "V10";
    };
    const std::string mmUnits = blanks(2) + "(mm)" + blanks(3) + "(Pa)" + blanks(6) + "(-)" + blanks(4) + "(Pa/mm)" +
                                blanks(4) + "(mm)" + blanks(3) + "<" + std::string(28, '-') + "(mm/s)" +
                                std::string(28, '-') + ">" + blanks(1);
    // The centimetre line has one dash more before its unit than after it, and one blank less
    // before the bracket than the millimetre line.
    const std::string cmUnits = blanks(2) + "(cm)" + blanks(4) + "(Pa)" + blanks(4) + "(-)" + blanks(4) + "(Pa/cm)" +
                                blanks(4) + "(cm)" + blanks(2) + "<" + std::string(29, '-') + "(cm/s)" +
                                std::string(28, '-') + ">" + blanks(1);
    const struct {
        LengthUnit unit;
        std::string names, units;
        std::size_t namesLength, unitsLength;
    } cases[] = {{LengthUnit::Millimetre, names(6, 7), mmUnits, 107, 109}, {LengthUnit::Centimetre, names(7, 5), cmUnits, 106, 108}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit == LengthUnit::Millimetre ? "mm" : "cm");
        report_.LengthUnit = c.unit;
        velmora::TResultFile file;
        velmora::WriteConditions(report_, file, WorkedExample());
        // The heading is appended to the file that the condition block opened, so this phase needs
        // the same object, still open.
        velmora::WriteTableHeader(report_, file);
        const std::vector<std::string> lines = ReportLines();
        // Eight condition lines and three heading lines; the fatal check guards the indices 8 to
        // 10 used below.
        ASSERT_EQ(lines.size(), 11u);
        EXPECT_EQ(lines[8], "[SIMULATION RESULTS]");
        EXPECT_EQ(lines[9], c.names);
        EXPECT_EQ(lines[10], c.units);
        EXPECT_EQ(lines[9].size(), c.namesLength);
        EXPECT_EQ(lines[10].size(), c.unitsLength);
    }
}

TEST_F(ResultFileTest, DefaultCaseFileHasOneLinePerRowAndEndsWithCrLf) {
    velmora::TSolverState state;
    state.Condition = WorkedExample();
    // The order matters: the grid count is set first, then the exit gradient is searched, and the
    // profiles are computed last for the tables that are written.
    velmora::SetGridCount(state);
    velmora::SearchExitGradient(state);
    velmora::ComputeProfiles(state);
    // The fixed line numbers below hold for this count only, so a different one ends the test
    // here.
    ASSERT_EQ(state.Tables.N, 4000);

    WriteReport(LengthUnit::Millimetre, state.Condition, state.Tables, state.Result);
    const std::string bytes = ReadBytes(report_.ResultFileName);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 2), "\r\n");
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    EXPECT_EQ(bytes.find('\t'), std::string::npos);

    const std::vector<std::string> lines = SplitLines(bytes);
    // Everything besides the rows takes 16 lines, and there is one row more than N, hence N + 17.
    ASSERT_EQ(lines.size(), 4000u + 17u);
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(lines[10].substr(0, 6), "  (mm)");
    for (std::size_t i = 11; i <= 4011; ++i) {
        // Every row ends with the blank after the last velocity.
        ASSERT_FALSE(lines[i].empty()) << "line " << i + 1;
        ASSERT_EQ(lines[i].back(), ' ') << "line " << i + 1;
    }
    EXPECT_EQ(lines[11].substr(0, 6), "  0.00");   // the inlet edge
    EXPECT_EQ(lines[4011].substr(0, 6), " 40.00");  // the exit edge, 4 cm
    EXPECT_EQ(lines[4012], "");
    EXPECT_EQ(lines[4013].substr(0, 41), "Flow Rate Q (mm3/s.mm)                =  ");
    EXPECT_EQ(lines[4016].substr(0, 41), "Maximum Pressure Pmax (Pa)            =  ");
}

TEST_F(ResultFileTest, RowCountFollowsTheGridCount) {
    const struct {
        int n;
        std::size_t rows;
    } cases[] = {{0, 1}, {-1, 0}, {-5, 0}};
    // The three counts separate "N + 1 rows" from "N rows": 0 must give one row and -1 none, and
    // -5 must not turn into a large unsigned count.
    for (const auto& c : cases) {
        SCOPED_TRACE("N = " + std::to_string(c.n));
        TSolutionTables tables = ZeroPoint();
        tables.N = c.n;
        WriteReport(LengthUnit::Centimetre, WorkedExample(), tables, SmallResult());
        const std::vector<std::string> lines = ReportLines();
        ASSERT_EQ(lines.size(), 16u + c.rows);
        if (c.rows == 1) {
            EXPECT_EQ(lines[11].substr(0, 6), " 0.000");
        }
        EXPECT_EQ(lines[11 + c.rows], "");
        EXPECT_EQ(lines[12 + c.rows].substr(0, 9), "Flow Rate");
    }
}

TEST_F(ResultFileTest, SignGapIsOneBlankForNegativeValuesAndTwoOtherwise) {
    // The rest of the row is the same in every case, so the expected line is the position, the
    // three signed fields and this tail.
    const std::string tail = "  0.500  " + Repeat(" 0.00 ", 11);
    const struct {
        double p, ratio, gradient;
        const char* fields;
    } cases[] = {
        {1234.5, 0.5, 250.0, "  1.23E+03  0.5000  2.50E+02"},
        {-1234.5, -0.5, -250.0, " -1.23E+03 -0.5000 -2.50E+02"},
        {0.0, 0.0, 0.0, "  0.00E+00  0.0000  0.00E+00"},
        {-0.0, -0.0, -0.0, "  0.00E+00  0.0000  0.00E+00"},
        // Negative, though it prints without a minus sign.
        {0.0, -0.00001, 1e-5, "  0.00E+00 0.0000  1.00E-05"},
    };
    // All three fields take their gap separately; the last case mixes two wide gaps with a narrow
    // one in the same row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        TSolutionTables tables = ZeroPoint();
        tables.P[0] = c.p;
        tables.PRatio[0] = c.ratio;
        tables.DPdx[0] = c.gradient;
        WriteReport(LengthUnit::Centimetre, WorkedExample(), tables, SmallResult());
        EXPECT_EQ(ReportLines().at(11), std::string(" 0.000") + c.fields + tail);
    }
}

// Values that sit on a rounding edge, so that each product must be formed in
// extended precision and, where it goes to PadFixed, rounded to double first.
TEST_F(ResultFileTest, MillimetreValuesAreScaledInExtendedPrecision) {
    const std::string zeroVelocities = Repeat("  0.0 ", 11);
    // The row that must appear whenever a case touches only the conditions or the summary. The
    // 5.00 is the 0.5 cm gap of ZeroPoint.
    const std::string zeroRow = "  0.00  0.00E+00  0.000  0.00E+00    5.00  " + zeroVelocities;
    struct Case {
        const char* name;
        std::function<void(TOperatingCondition&, TSolutionTables&, TSolveResult&)> set;
        std::size_t line;
        std::string expected;
    };
    // For the speed, the double nearest to 0.075 lies slightly below it. Ten times that stays
    // below 0.75 in extended precision and prints 0.7, whereas a product in double would round to
    // exactly 0.75 and print 0.8.
    const Case cases[] = {
        // A double product would give 1.64E+01.
        {"gradient 164.5", [](auto&, auto& t, auto&) { t.DPdx[0] = 164.5; }, 11,
         "  0.00  0.00E+00  0.000  1.65E+01    5.00  " + zeroVelocities},
        // The double nearest to 0.1 as factor would give 1.04E+00.
        {"gradient 10.35", [](auto&, auto& t, auto&) { t.DPdx[0] = 10.35; }, 11,
         "  0.00  0.00E+00  0.000  1.03E+00    5.00  " + zeroVelocities},
        {"gradient -164.5", [](auto&, auto& t, auto&) { t.DPdx[0] = -164.5; }, 11,
         "  0.00  0.00E+00  0.000 -1.65E+01    5.00  " + zeroVelocities},
        // Handing the unrounded product to PadFixed would give 0.02, 0.06, 1.0.
        {"position 0.0015", [](auto&, auto& t, auto&) { t.X[0] = 0.0015; }, 11,
         "  0.01  0.00E+00  0.000  0.00E+00    5.00  " + zeroVelocities},
        {"gap 0.0065", [](auto&, auto& t, auto&) { t.H[0] = 0.0065; }, 11,
         "  0.00  0.00E+00  0.000  0.00E+00    0.07  " + zeroVelocities},
        {"velocity 0.105", [](auto&, auto& t, auto&) { t.V[0][0] = 0.105; }, 11,
         "  0.00  0.00E+00  0.000  0.00E+00    5.00    1.1 " + Repeat("  0.0 ", 10)},
        // Double products would give 0.01, 0.004, 0.8, 0.011, 0.0014.
        {"blade width 0.0015", [](auto& c, auto&, auto&) { c.L = 0.0015; }, 2,
         "  Blade Width L (mm)             = 0.02"},
        {"minimum gap 0.00035", [](auto& c, auto&, auto&) { c.H0 = 0.00035; }, 3,
         "  Minimum Gap H0 (mm)            = 0.003"},
        {"speed 0.075", [](auto& c, auto&, auto&) { c.U = 0.075; }, 5, "  Base Film Speed Uf (mm/s)      = 0.7"},
        {"flow rate 0.000115", [](auto&, auto&, auto& r) { r.Q = 0.000115; }, 13,
         "Flow Rate Q (mm3/s.mm)                =  0.012"},
        {"thickness 0.000145", [](auto&, auto&, auto& r) { r.Hp = 0.000145; }, 14,
         "Coating Thickness of Product Hp (mm)  =  0.0015"},
        // The unrounded product would give 0.13.
        {"peak position 0.0135", [](auto&, auto&, auto& r) { r.XPmax = 0.0135; }, 16,
         "Maximum Pressure Pmax (Pa)            =  0.00E+00  (at x =    0.14 mm)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOperatingCondition condition = WorkedExample();
        TSolutionTables tables = ZeroPoint();
        // Zeroed, so the peak pressure prints as 0.00E+00 in the summary line that carries the
        // peak position.
        TSolveResult result{};
        c.set(condition, tables, result);
        WriteReport(LengthUnit::Millimetre, condition, tables, result);
        const std::vector<std::string> lines = ReportLines();
        ASSERT_EQ(lines.size(), 17u);
        EXPECT_EQ(lines[c.line], c.expected);
        if (c.line != 11) {
            EXPECT_EQ(lines[11], zeroRow);
        }
    }
}

// PadFixed of the exact conversion, for rows built independently of the writer.
std::string PadExact(int width, int digits, double value) {
    // The exact conversion writes the process's decimal separator, so callers must have set it to
    // match the report. The length test below repeats PadFixed's rule, and its upper bound keeps
    // the subtraction from wrapping.
    std::string text = velmora::FixedNotationExact(value, width, digits);
    if (text.size() >= 3 && text.size() < static_cast<std::size_t>(width)) text.insert(0, width - text.size(), ' ');
    return text;
}

std::string GapExact(double value) { return value < 0 ? " " : "  "; }

// A row as the layout defines it, every number from the exact conversion and
// every millimetre product formed in extended precision.
std::string RowExact(LengthUnit unit, const TSolutionTables& t, std::size_t i) {
    // Builds the line column by column without calling the writer. Pressure and gradient use three
    // significant digits and two exponent digits, the ratio gets a gap but no padding, and the
    // film gap and velocities get fixed separators.
    const bool mm = unit == LengthUnit::Millimetre;
    auto tenfold = [](double v) { return static_cast<double>(static_cast<long double>(v) * 10.0L); };
    std::string row = mm ? PadExact(6, 2, tenfold(t.X[i])) : PadExact(6, 3, t.X[i]);
    row += GapExact(t.P[i]) + velmora::ExponentNotationExact(t.P[i], 3, 2);
    row += GapExact(t.PRatio[i]) + velmora::FixedNotationExact(t.PRatio[i], 6, mm ? 3 : 4);
    // The conditional gives a long double for both units, so the millimetre product reaches the
    // conversion without being rounded to double.
    row += GapExact(t.DPdx[i]) +
           velmora::ExponentNotationExact(mm ? static_cast<long double>(t.DPdx[i]) * 0.1L : t.DPdx[i], 3, 2);
    row += "  " + (mm ? PadExact(6, 2, tenfold(t.H[i])) : PadExact(4, 3, t.H[i])) + "  ";
    for (const double v : t.V[i]) row += (mm ? PadExact(5, 1, tenfold(v)) : PadExact(5, 2, v)) + " ";
    return row;
}

// Rows of random values, from the magnitudes of a report to any bit pattern
// (subnormals, infinities, NaN, the extremes of the double range), in both
// units and with both separators, against rows built from the exact
// conversion.
TEST_F(ResultFileTest, RowsOfRandomValuesMatchTheExactConversion) {
    std::mt19937_64 rng(41);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> decade(-8, 8);
    // Draws from the shared generator, so the order of the calls decides which value lands where.
    // The raw bit patterns are copied with memcpy, which reinterprets them without breaking the
    // aliasing rules.
    auto value = [&](int k) {
        switch (k % 4) {
            case 0: {
                std::uint64_t bits = rng();
                double d;
                std::memcpy(&d, &bits, sizeof d);
                return d;
            }
            case 1:  // a few decimals, as the fields hold them, and the halfway points between
                return std::round(unit(rng) * 2e5) / 2e3;
            default:
                return unit(rng) * std::pow(10.0, decade(rng));
        }
    };
    TSolutionTables t;
    t.N = 3000;
    // Pressure and film gap get the same kind of value, while position, ratio and gradient get the
    // others; over four rows each column sees every kind.
    for (int i = 0; i <= t.N; ++i) {
        t.X[i] = value(i);
        t.P[i] = value(i + 1);
        t.PRatio[i] = value(i + 2);
        t.DPdx[i] = value(i + 3);
        t.H[i] = value(i + 1);
        for (int k = 0; k < velmora::ProfilePoints; ++k) t.V[i][k] = value(i + k);
    }
    const double extremes[] = {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::denorm_min(), -0.0,
                               std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                               9999.995, -99.995, 0.0005, 999999.95};
    // Runs after the random fill on purpose, since it replaces the first ten rows.
    for (std::size_t k = 0; k < std::size(extremes); ++k) {
        t.X[k] = t.P[k] = t.PRatio[k] = t.DPdx[k] = t.H[k] = extremes[k];
        t.V[k].fill(extremes[k]);
    }
    // Four reports are written from the same tables, one for each pairing of separator and unit,
    // all to the same name.
    for (const char separator : {'.', ','}) {
        velmora::SetDecimalSeparator(separator);  // for RowExact
        report_.Notation.Separator = separator;
        for (const LengthUnit u : {LengthUnit::Millimetre, LengthUnit::Centimetre}) {
            SCOPED_TRACE(std::string(u == LengthUnit::Millimetre ? "mm " : "cm ") + separator);
            WriteReport(u, WorkedExample(), t, SmallResult());
            const std::vector<std::string> lines = ReportLines();
            ASSERT_EQ(lines.size(), 11u + t.N + 1 + 5);
            for (int i = 0; i <= t.N; ++i) {
                ASSERT_EQ(lines[11 + i], RowExact(u, t, static_cast<std::size_t>(i))) << "row " << i;
            }
        }
    }
    velmora::SetDecimalSeparator('.');
}

// The run's separator, whatever the process's is.
TEST_F(ResultFileTest, NumbersUseTheRunsDecimalSeparator) {
    velmora::SetDecimalSeparator('.');
    report_.Notation.Separator = ',';
    // A report with commas throughout is expected: in the conditions, in both notations of the
    // table rows and in the summary.
    WriteReport(LengthUnit::Centimetre, WorkedExample(), SmallTables(), SmallResult());
    const std::vector<std::string> lines = ReportLines();
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[2], "  Blade Width L (cm)             = 4,000");
    EXPECT_EQ(lines[6], "  Viscosity \x83\xCA(Pa.s)             = 50,00");
    EXPECT_EQ(lines[12],
              " 0,001 -1,23E+03 -0,5000 -2,50E+02  0,450   4,00  3,60  3,20  2,80  2,40  2,00  1,60  1,20  0,80  0,40"
              "  0,00 ");
    EXPECT_EQ(lines[15], "Flow Rate Q (cm3/s.cm)                =  0,20000");
    EXPECT_EQ(lines[18], "Maximum Pressure Pmax (Pa)            =  2,47E+03  (at x =   0,002 cm)");
}

TEST_F(ResultFileTest, ExistingFileIsReplacedByExactlyOneReport) {
    // The first report goes to a new name and serves as the reference for what exactly one report
    // looks like.
    report_.ResultFileName = Path("fresh.txt");
    WriteReport(LengthUnit::Millimetre, WorkedExample(), SmallTables(), SmallResult());
    const std::string single = ReadBytes(Path("fresh.txt"));

    // Much longer than one report, so writing over the old bytes without cutting the file would
    // leave a tail, and appending would leave the old start.
    const std::string earlier = single + single + std::string(100000, 'x') + "\r\n";
    WriteBytes(Path("result.txt"), earlier);
    report_.ResultFileName = Path("result.txt");
    WriteReport(LengthUnit::Millimetre, WorkedExample(), SmallTables(), SmallResult());
    EXPECT_EQ(ReadBytes(Path("result.txt")), single);
}

// A record lock (fcntl) on the whole file, held through a descriptor of its
// own, as a program that locks records would hold it.
class HeldRecordLock {
public:
    // Opened for writing because a write lock needs it. Such a lock belongs to the process and not
    // to the descriptor: two of them in one process do not conflict, and closing any descriptor of
    // the file drops them. Nothing here may therefore open and close the file while the lock is
    // wanted.
    explicit HeldRecordLock(const fs::path& path) : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {
        // The braces zero the start and the length, and a length of zero reaches to the end of the
        // file however far it grows.
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        held_ = fd_ >= 0 && ::fcntl(fd_, F_SETLK, &lock) == 0;
    }
    ~HeldRecordLock() { ::close(fd_); }
    HeldRecordLock(const HeldRecordLock&) = delete;
    HeldRecordLock& operator=(const HeldRecordLock&) = delete;
    bool Held() const { return held_; }

private:
    int fd_;
    bool held_ = false;
};

// Whether another holder could take an exclusive flock on the file now.
bool FlockFree(const fs::path& path) {
    // Finds out by trying: the lock is taken without waiting and given up again by the close. The
    // answer is also false when the file cannot be opened at all.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// Each case prepares one obstacle, runs only the condition phase, and checks four things: the
// cause returned, the cleared flag, no descriptor left behind, and the old content or absence of
// the file.
TEST_F(ResultFileTest, FileThatCannotBeOpenedIsLeftAsItWasWithTheCause) {
    const std::string old = "earlier report\r\n";
    const std::size_t dirLength = dir_.string().size();
    // Leaves room for the long-name case, whose last part fills the path up to 260 characters:
    // with a folder of 40 it is 219 characters after the slash.
    ASSERT_LT(dirLength, 200u);
    fs::create_directory(Path("shared"));
    fs::permissions(Path("shared"), fs::perms::all | fs::perms::sticky_bit);
    WriteBytes(Path("target.txt"), old);
    // Only root may give a link to another user, so the last case depends on it.
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        std::string file;
        std::function<void(const std::string&)> prepare;
        FileOpenCause cause;
        std::string keptFile;  // a file that must keep `old`; empty: the name must not become a file
        bool locked = false;
        bool recordLocked = false;
        bool needsRoot = false;
    };
    const auto nothing = [](const std::string&) {};
    // The preparations run later, one by one inside the loop, so only the shared folder and
    // target.txt exist up front.
    const Case cases[] = {
        {"missing folder", Path("no-such-folder/result.txt"), nothing, FileOpenCause::NoSuchFolder, ""},
        {"empty name", "", nothing, FileOpenCause::InvalidName, ""},
        {"name of 260 characters", Path(std::string(260 - dirLength - 1, 'n')), nothing, FileOpenCause::NameTooLong,
         ""},
        {"read-only file", Path("read-only.txt"),
         [&](const std::string& f) {
             // The content has to be written before the write permission goes. Root can open such
             // a file for writing in spite of its mode, and this case runs for root as well, so
             // the expected cause cannot depend on a failing open alone.
             WriteBytes(f, old);
             fs::permissions(f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         FileOpenCause::ReadOnly, Path("read-only.txt")},
        {"folder of that name", Path("folder.txt"), [](const std::string& f) { fs::create_directory(f); },
         FileOpenCause::IsFolder, ""},
        {"file flock-ed by another holder", Path("locked.txt"), [&](const std::string& f) { WriteBytes(f, old); },
         FileOpenCause::Locked, Path("locked.txt"), true},
        {"file record-locked by another holder", Path("record.txt"), [&](const std::string& f) { WriteBytes(f, old); },
         FileOpenCause::Locked, Path("record.txt"), false, true},
        {"link to nothing", Path("dangling.txt"),
         [&](const std::string& f) { fs::create_symlink(Path("nowhere.txt"), f); }, FileOpenCause::SymlinkRefused,
         ""},
        {"another user's link in a sticky world-writable folder", Path("shared/result.txt"),
         [&](const std::string& f) {
             fs::create_symlink(Path("target.txt"), f);
             // lchown changes the owner of the link itself, not of the file it points to. The
             // sticky, world-writable folder together with the foreign owner is what must lead to
             // the refusal.
             ASSERT_EQ(::lchown(f.c_str(), 65534, 65534), 0);
         },
         FileOpenCause::SymlinkRefused, Path("target.txt"), false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root) {
            std::printf("[  SKIPPED ] %s: needs root to give a link another owner\n", c.name);
            continue;
        }
        ASSERT_LE(c.file.size(), 260u);
        c.prepare(c.file);
        TReportState report;
        report.ResultFileName = c.file;
        // Starts as true so that the check for false below proves that the phase cleared it.
        report.FileOk = true;
        // Taken before the inner block, which opens the locks and the result file; the block ends
        // before the second count, so its own descriptors are closed by then.
        const std::size_t descriptors = OpenDescriptorCount();
        {
            std::unique_ptr<HeldLock> lock;
            std::unique_ptr<HeldRecordLock> record;
            // The lock must exist before the phase starts and last until it has returned, hence
            // the pointers declared outside the conditions.
            if (c.locked) lock = std::make_unique<HeldLock>(c.file);
            if (c.recordLocked) {
                record = std::make_unique<HeldRecordLock>(c.file);
                ASSERT_TRUE(record->Held());
            }
            velmora::TResultFile file;
            EXPECT_EQ(velmora::WriteConditions(report, file, WorkedExample()), c.cause);
            EXPECT_FALSE(file.IsOpen());
        }
        EXPECT_EQ(OpenDescriptorCount(), descriptors);
        EXPECT_FALSE(report.FileOk);
        // For the foreign link the file to compare is its target. Where nothing is to be kept,
        // is_regular_file follows links, so a link to nothing and a folder both count as "no
        // file"; with an empty name there is nothing to look at.
        if (!c.keptFile.empty()) {
            EXPECT_EQ(ReadBytes(c.keptFile), old);
        } else if (!c.file.empty()) {
            EXPECT_FALSE(fs::is_regular_file(c.file));
        }
    }
    EXPECT_FALSE(fs::exists(Path("nowhere.txt"))) << "a link to nothing created its target";
}

// Links that may be followed: the running user's own, and any link in a
// folder that is neither world-writable nor sticky. The report goes to the
// link's target; the link stays a link.
TEST_F(ResultFileTest, PermittedLinksLeadToTheirTarget) {
    // Made without widening its permissions, in contrast to the shared folder of the refusal test.
    fs::create_directory(Path("private"));
    WriteBytes(Path("target.txt"), "earlier\r\n");
    fs::create_symlink(Path("target.txt"), Path("own.txt"));
    fs::create_symlink(Path("target.txt"), Path("private/other.txt"));
    std::vector<std::string> links{Path("own.txt")};
    // The foreign link joins the list only if its owner could really be changed; otherwise it
    // would merely repeat the case of the user's own link.
    if (::geteuid() == 0 && ::lchown(Path("private/other.txt").c_str(), 65534, 65534) == 0) {
        links.push_back(Path("private/other.txt"));
    }
    for (const std::string& link : links) {
        SCOPED_TRACE(link);
        report_.ResultFileName = link;
        WriteReport(LengthUnit::Millimetre, WorkedExample(), SmallTables(), SmallResult());
        // Writing a new file and renaming it over the name would replace the link, and this check
        // would fail.
        EXPECT_TRUE(fs::is_symlink(link));
        // Two is the last index of the small tables, so 19 lines; the earlier line of the target
        // must be gone, in the second pass the first report too.
        EXPECT_EQ(SplitLines(ReadBytes(Path("target.txt"))).size(), static_cast<std::size_t>(SmallTables().N) + 17);
    }
}

// One run, one file: from the condition block to the close no other run
// and no program that locks with flock or with record locks can take the
// file, and each phase's lines are in it when the phase returns.
TEST_F(ResultFileTest, TheFileIsHeldFromTheConditionsToTheClose) {
    velmora::TResultFile file;
    ASSERT_EQ(velmora::WriteConditions(report_, file, WorkedExample()), FileOpenCause::None);
    // Read while the file is still open, so the eight lines must already have left any buffer.
    const std::string conditions = ReadBytes(report_.ResultFileName);
    EXPECT_EQ(SplitLines(conditions).size(), 8u);
    EXPECT_FALSE(FlockFree(report_.ResultFileName));
    // The probe is a temporary and closes its descriptor at the end of the statement. Record locks
    // of one process do not conflict with each other, so a refusal here takes a lock with another
    // kind of owner, one that also outlives the descriptor closed by the read above.
    EXPECT_FALSE(HeldRecordLock(report_.ResultFileName).Held());
    {
        // A copy of the state stands for a second run with the same name. It must be turned away
        // before it cuts the file, which the comparison with the saved conditions shows.
        TReportState second = report_;
        velmora::TResultFile other;
        EXPECT_EQ(velmora::WriteConditions(second, other, WorkedExample()), FileOpenCause::Locked);
        EXPECT_FALSE(second.FileOk);
        EXPECT_EQ(ReadBytes(report_.ResultFileName), conditions) << "the second run wrote";
    }
    velmora::WriteTableHeader(report_, file);
    EXPECT_EQ(SplitLines(ReadBytes(report_.ResultFileName)).size(), 11u);
    EXPECT_FALSE(FlockFree(report_.ResultFileName));
    velmora::WriteResults(report_, file, SmallTables(), SmallResult());
    EXPECT_FALSE(file.IsOpen());
    // Both kinds of lock can be taken again, so the last phase has given up everything and not
    // merely closed a stream.
    EXPECT_TRUE(FlockFree(report_.ResultFileName));
    EXPECT_TRUE(HeldRecordLock(report_.ResultFileName).Held());
}

// Before the close the name must still lead to the file written: a file
// removed, or another file put in its place, ends the run with an I/O
// error, and the other file is not written to.
TEST_F(ResultFileTest, CloseRaisesWhenTheNameNoLongerLeadsToTheFile) {
    const std::string other = "another file\r\n";
    // The link case has to stay last: it leaves result.txt as a link, and the next pass would
    // delete its target and then be refused for a link to nothing.
    const struct {
        const char* name;
        std::function<void(const fs::path& file)> change;
        bool raises;
    } cases[] = {
        {"unchanged", [](const fs::path&) {}, false},
        {"removed", [](const fs::path& f) { fs::remove(f); }, true},
        {"another file renamed over it",
         [&](const fs::path& f) {
             // The other file is complete before the rename puts it in place, so the name leads to
             // a different file at once while the report's descriptor still belongs to the old
             // one.
             WriteBytes(f.string() + ".new", other);
             fs::rename(f.string() + ".new", f);
         },
         true},
        {"replaced by a link to another file",
         [&](const fs::path& f) {
             WriteBytes(f.parent_path() / "other.txt", other);
             fs::remove(f);
             fs::create_symlink(f.parent_path() / "other.txt", f);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(Path("other.txt"));
        const std::size_t descriptors = OpenDescriptorCount();
        velmora::TResultFile file;
        ASSERT_EQ(velmora::WriteConditions(report_, file, WorkedExample()), FileOpenCause::None);
        velmora::WriteTableHeader(report_, file);
        // Done between two phases: the file is open and partly written, and only the name changes.
        c.change(report_.ResultFileName);
        if (c.raises) {
            // The exception is caught by hand so that its code can be checked too.
            try {
                velmora::WriteResults(report_, file, SmallTables(), SmallResult());
                ADD_FAILURE() << "no EFileReplaced";
            } catch (const velmora::EFileReplaced& e) {
                EXPECT_EQ(e.Code(), 2);
            }
            // After the removal there is nothing to compare. In the other two cases the read goes
            // by name, through the link as well, and must find the foreign content untouched.
            if (fs::exists(report_.ResultFileName)) {
                EXPECT_EQ(ReadBytes(report_.ResultFileName), other);
            }
        } else {
            EXPECT_NO_THROW(velmora::WriteResults(report_, file, SmallTables(), SmallResult()));
        }
        // Holds on both paths: the file is closed even when the phase raises.
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(OpenDescriptorCount(), descriptors + 0);
    }
}

// A relative name is checked where it was opened, whatever the current
// folder has become by the close.
TEST_F(ResultFileTest, RelativeNameIsCheckedInTheFolderItWasOpenedIn) {
    // The current folder belongs to the whole process, so it is put back before the test ends.
    const fs::path previous = fs::current_path();
    fs::current_path(dir_);
    fs::create_directory("elsewhere");
    report_.ResultFileName = "result.txt";
    velmora::TResultFile file;
    ASSERT_EQ(velmora::WriteConditions(report_, file, WorkedExample()), FileOpenCause::None);
    // From here on result.txt would mean elsewhere/result.txt, which does not exist. Looking up
    // the name again from the current folder at the close would therefore find the file missing
    // and raise.
    fs::current_path(dir_ / "elsewhere");
    EXPECT_NO_THROW(velmora::WriteTableHeader(report_, file));
    EXPECT_NO_THROW(velmora::WriteResults(report_, file, SmallTables(), SmallResult()));
    fs::current_path(previous);
    EXPECT_FALSE(fs::exists(dir_ / "elsewhere" / "result.txt"));
    EXPECT_EQ(SplitLines(ReadBytes(dir_ / "result.txt")).size(), static_cast<std::size_t>(SmallTables().N) + 17);
}

TEST_F(ResultFileTest, FailedWriteRaisesDiskFullAndClosesTheFile) {
    // On Linux each write to this device fails with ENOSPC, which gives a full disk without
    // filling one.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    TSolutionTables largest = ZeroPoint();
    largest.N = 6000;  // far more bytes than one buffer holds: fails before the close
    // Every phase is tried alone. The small table is little text and the largest one a lot, so the
    // error must come through whether it appears when the rest is flushed or in the middle of the
    // rows.
    const struct {
        const char* name;
        std::function<void(TReportState&, velmora::TResultFile&)> phase;
    } cases[] = {
        {"conditions",
         [](TReportState& r, velmora::TResultFile& f) { velmora::WriteConditions(r, f, WorkedExample()); }},
        {"heading", [](TReportState& r, velmora::TResultFile& f) { velmora::WriteTableHeader(r, f); }},
        {"results",
         [](TReportState& r, velmora::TResultFile& f) { velmora::WriteResults(r, f, SmallTables(), SmallResult()); }},
        {"largest results",
         [&](TReportState& r, velmora::TResultFile& f) { velmora::WriteResults(r, f, largest, SmallResult()); }},
    };
    for (const auto& c : cases) {
        // Both starting values are used because a single one could not tell "left alone" from "set
        // to that value".
        for (const bool fileOk : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fileOk ? ", FileOk true" : ", FileOk false"));
            TReportState report;
            report.ResultFileName = "/dev/full";
            report.FileOk = fileOk;
            const std::size_t descriptors = OpenDescriptorCount();
            {
                velmora::TResultFile file;
                // The condition phase opens the file by the name in the state. The others expect
                // an open one, and running the conditions first would already raise, so the test
                // opens the device directly.
                if (std::string(c.name) != "conditions") {
                    ASSERT_EQ(file.Open("/dev/full"), FileOpenCause::None);
                }
                try {
                    c.phase(report, file);
                    ADD_FAILURE() << "no EInOutError";
                } catch (const velmora::EInOutError& e) {
                    // The exception carries two numbers: its own code for the failed write and the
                    // system's error, which must still be the original ENOSPC after the clean-up.
                    EXPECT_EQ(e.Code(), 101);
                    EXPECT_EQ(e.SystemError(), ENOSPC);
                }
            }
            // Counted after the block, when the file object is gone as well, so a descriptor lost
            // while raising would show here.
            EXPECT_EQ(OpenDescriptorCount(), descriptors);
            EXPECT_EQ(report.FileOk, fileOk);  // a failed write leaves the flag alone
        }
    }
}

}  // namespace
