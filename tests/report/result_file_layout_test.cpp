// Result file writer: the bytes of the report in both units, the right-aligned
// field, the numbers against the exact conversion and the run's separator.
#include "result_file_fixture.h"

namespace {

using namespace velmora::testing::result_file;

// PadFixed formats first and then adds blanks on the left until the text has the given width, but
// only if the text has at least three characters. 33.5 with two digits gives "33.50", five
// characters, so width 7 adds two blanks.
TEST(PadFixedTest, PadsOnlyTextsOfThreeCharactersUpToTheWidth) {
    struct Case {
        int width, digits;
        double value;
        const char* text;
    };
    // The last entry has nine digits before the point but a width of only 7, so exponent form is
    // expected, with seven significant digits: 1.23456789 rounds to 1.234568.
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
        // The cases keep width and digits as int and narrow them only here, because a std::uint8_t
        // would be streamed into the failure message as a character instead of a number.
        EXPECT_EQ(velmora::PadFixed(static_cast<std::uint8_t>(c.width), static_cast<std::uint8_t>(c.digits), c.value),
                  c.text)
            << "PadFixed(" << c.width << ", " << c.digits << ", " << c.value << ")";
    }
}

// Compares the complete text, so a shifted column, a missing blank line or a lost trailing blank
// fails with its line number. Each expected report is the eight condition lines followed by eleven
// more: three of heading, three rows, a blank line and four summary lines.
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
    // The entries hold references, so both vectors must be complete and stay alive while the loop
    // runs.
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

// Columns are counted in bytes: the mu takes two, so the viscosity label needs the same total of
// bytes, not of visible characters, to put its equals sign in line with the others.
TEST_F(ResultFileTest, ConditionLabelsAlignTheEqualsSignAndCarryTheShiftJisMu) {
    for (const LengthUnit unit : {LengthUnit::Millimetre, LengthUnit::Centimetre}) {
        SCOPED_TRACE(unit == LengthUnit::Millimetre ? "mm" : "cm");
        report_.LengthUnit = unit;
        velmora::TResultFile file;
        velmora::WriteConditions(report_, file, WorkedExample());
        // The file object is still in scope here, so this passes only if the condition block has
        // reached the file by the time the phase returns.
        const std::vector<std::string> lines = ReportLines();
        ASSERT_EQ(lines.size(), 8u);
        for (int i = 2; i <= 6; ++i) EXPECT_EQ(lines[i].find('='), 33u) << "line " << i + 1;
        const std::string& viscosity = lines[6];
        // The cast is needed where plain char is signed: the byte 0x83 would otherwise compare as
        // a negative number.
        EXPECT_EQ(static_cast<unsigned char>(viscosity[12]), 0x83);
        EXPECT_EQ(static_cast<unsigned char>(viscosity[13]), 0xCA);
        EXPECT_EQ(viscosity.substr(14, 6), "(Pa.s)");
    }
}

// Builds the two heading lines from counted runs of blanks and dashes, so that a change of one
// column width can be made by changing one number here instead of retyping a long literal.
TEST_F(ResultFileTest, HeadingFollowsTheColumnRuns) {
    const auto blanks = [](int n) { return std::string(n, ' '); };
    // The first count is the run between X and P, the second the run between P and P/Pmax. These
    // two runs are all that differs between the name lines of the two units.
    auto names = [&](int blanksBeforeX, int blanksBeforeRatio) {
        std::string line = blanks(3) + "X" + blanks(blanksBeforeX) + "P" + blanks(blanksBeforeRatio) + "P/Pmax" +
                           blanks(3) + "dP/dx" + blanks(6) + "H" + blanks(6) + "V0";
        // Each velocity name takes six characters, four blanks and two letters; V10 is one longer
        // and therefore gets three blanks, which keeps the right edges six apart.
        for (int k = 1; k <= 9; ++k) line += blanks(4) + "V" + std::to_string(k);
        return line + blanks(3) + "V10";
    };
    const std::string mmUnits = blanks(2) + "(mm)" + blanks(3) + "(Pa)" + blanks(6) + "(-)" + blanks(4) + "(Pa/mm)" +
                                blanks(4) + "(mm)" + blanks(3) + "<" + std::string(28, '-') + "(mm/s)" +
                                std::string(28, '-') + ">" + blanks(1);
    const std::string cmUnits = blanks(2) + "(cm)" + blanks(4) + "(Pa)" + blanks(4) + "(-)" + blanks(4) + "(Pa/cm)" +
                                blanks(4) + "(cm)" + blanks(2) + "<" + std::string(29, '-') + "(cm/s)" +
                                std::string(28, '-') + ">" + blanks(1);
    // The lengths are written down independently of the builders, so a miscounted run shows up as
    // a number: with runs of 6 and 7 the names take 47 characters up to V0, 54 for V1 to V9 and 6
    // for V10, 107 in all.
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
        velmora::WriteTableHeader(report_, file);
        const std::vector<std::string> lines = ReportLines();
        ASSERT_EQ(lines.size(), 11u);
        EXPECT_EQ(lines[8], "[SIMULATION RESULTS]");
        EXPECT_EQ(lines[9], c.names);
        EXPECT_EQ(lines[10], c.units);
        EXPECT_EQ(lines[9].size(), c.namesLength);
        EXPECT_EQ(lines[10].size(), c.unitsLength);
    }
}

// Runs the real solver steps in the order grid count, exit gradient, profiles, and checks the
// shape of a full-size report; the computed numbers themselves are not compared.
TEST_F(ResultFileTest, DefaultCaseFileHasOneLinePerRowAndEndsWithCrLf) {
    velmora::TSolverState state;
    state.Condition = WorkedExample();
    velmora::SetGridCount(state);
    velmora::SearchExitGradient(state);
    velmora::ComputeProfiles(state);
    ASSERT_EQ(state.Tables.N, 4000);

    WriteReport(LengthUnit::Millimetre, state.Condition, state.Tables, state.Result);
    const std::string bytes = ReadBytes(report_.ResultFileName);
    // With fewer than two bytes the subtraction in the last-bytes check below would wrap around,
    // so the size has to be a fatal check.
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 2), "\r\n");
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    EXPECT_EQ(bytes.find('\t'), std::string::npos);

    const std::vector<std::string> lines = SplitLines(bytes);
    // 8 condition lines, 3 heading lines, 4001 rows for the indices 0 to 4000, one blank line and
    // 4 summary lines make 4017.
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
    // The first 41 characters are the label padded to 38, the equals sign and two blanks; the
    // value after them depends on the solver.
    EXPECT_EQ(lines[4013].substr(0, 41), "Flow Rate Q (mm3/s.mm)                =  ");
    EXPECT_EQ(lines[4016].substr(0, 41), "Maximum Pressure Pmax (Pa)            =  ");
}

// N is the last row index, not the number of rows, so N = 0 still gives one row. Any negative N
// gives none, and the blank line and the summary follow directly after the heading.
TEST_F(ResultFileTest, RowCountFollowsTheGridCount) {
    const struct {
        int n;
        std::size_t rows;
    } cases[] = {{0, 1}, {-1, 0}, {-5, 0}};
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

// The gap stands in for the sign: a negative number brings its own minus and gets one blank less,
// so the digits stay in line. The choice depends on the value before rounding, which is why
// -0.00001 printed as 0.0000 makes its row one character shorter.
TEST_F(ResultFileTest, SignGapIsOneBlankForNegativeValuesAndTwoOtherwise) {
    // Here each velocity is " 0.00", padded to five, plus the blank that closes its column.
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        TSolutionTables tables = ZeroPoint();
        tables.P[0] = c.p;
        tables.PRatio[0] = c.ratio;
        tables.DPdx[0] = c.gradient;
        WriteReport(LengthUnit::Centimetre, WorkedExample(), tables, SmallResult());
        // at() throws if the report is too short, where operator[] would read past the end.
        EXPECT_EQ(ReportLines().at(11), std::string(" 0.000") + c.fields + tail);
    }
}

// Values that sit on a rounding edge, so that each product must be formed in
// extended precision and, where it goes to PadFixed, rounded to double first.
TEST_F(ResultFileTest, MillimetreValuesAreScaledInExtendedPrecision) {
    const std::string zeroVelocities = Repeat("  0.0 ", 11);
    const std::string zeroRow = "  0.00  0.00E+00  0.000  0.00E+00    5.00  " + zeroVelocities;
    struct Case {
        const char* name;
        // Each case changes one input through this function; line is the zero-based index of the
        // output line on which the change must appear.
        std::function<void(TOperatingCondition&, TSolutionTables&, TSolveResult&)> set;
        std::size_t line;
        std::string expected;
    };
    // The input 0.0015 appears twice with different results. As a position the product is rounded
    // to double, and the double nearest to 0.015 lies just below it, giving 0.01. As a blade width
    // the extended product is kept, lies just above, and gives 0.02. The expectations need a long
    // double wider than double.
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
        // Fresh inputs for every case, so that an earlier change cannot reach a later report.
        TOperatingCondition condition = WorkedExample();
        TSolutionTables tables = ZeroPoint();
        TSolveResult result{};
        c.set(condition, tables, result);
        WriteReport(LengthUnit::Millimetre, condition, tables, result);
        const std::vector<std::string> lines = ReportLines();
        ASSERT_EQ(lines.size(), 17u);
        EXPECT_EQ(lines[c.line], c.expected);
        // A change to a condition or summary value must leave the table row as it was.
        if (c.line != 11) {
            EXPECT_EQ(lines[11], zeroRow);
        }
    }
}

// PadFixed of the exact conversion, for rows built independently of the writer.
std::string PadExact(int width, int digits, double value) {
    // The width goes to the conversion as its precision as well as serving as the field width, so
    // a number with too many digits switches form instead of only overrunning its field.
    std::string text = velmora::FixedNotationExact(value, width, digits);
    if (text.size() >= 3 && text.size() < static_cast<std::size_t>(width)) text.insert(0, width - text.size(), ' ');
    return text;
}

// Both -0.0 and NaN fail the comparison and get two blanks.
std::string GapExact(double value) { return value < 0 ? " " : "  "; }

// A row as the layout defines it, every number from the exact conversion and
// every millimetre product formed in extended precision.
std::string RowExact(LengthUnit unit, const TSolutionTables& t, std::size_t i) {
    const bool mm = unit == LengthUnit::Millimetre;
    // Multiplies in extended precision and then rounds once to double, the same two steps the
    // position, gap and velocity columns go through.
    auto tenfold = [](double v) { return static_cast<double>(static_cast<long double>(v) * 10.0L); };
    std::string row = mm ? PadExact(6, 2, tenfold(t.X[i])) : PadExact(6, 3, t.X[i]);
    row += GapExact(t.P[i]) + velmora::ExponentNotationExact(t.P[i], 3, 2);
    row += GapExact(t.PRatio[i]) + velmora::FixedNotationExact(t.PRatio[i], 6, mm ? 3 : 4);
    // Unlike the tenfold columns, the gradient product stays a long double up to the conversion;
    // an extra rounding to double could tip a value on a rounding edge the other way.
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
    // The fixed seed makes a failing row come back on the next run.
    std::mt19937_64 rng(41);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> decade(-8, 8);
    // The argument picks the kind of value: 0 any 64-bit pattern, 1 multiples of 0.0005 up to 100
    // in size, 2 and 3 magnitudes scaled by powers of ten from -8 to 8. For example 12345 / 2000 =
    // 6.1725 is halfway at three decimals.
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
    // The offsets mix the kinds within a row and let every column meet all four kinds over four
    // successive rows.
    for (int i = 0; i <= t.N; ++i) {
        t.X[i] = value(i);
        t.P[i] = value(i + 1);
        t.PRatio[i] = value(i + 2);
        t.DPdx[i] = value(i + 3);
        t.H[i] = value(i + 1);
        for (int k = 0; k < velmora::ProfilePoints; ++k) t.V[i][k] = value(i + k);
    }
    // These values overwrite the first ten rows, one value per row in every column, so each field
    // meets each of them.
    const double extremes[] = {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::denorm_min(), -0.0,
                               std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                               9999.995, -99.995, 0.0005, 999999.95};
    for (std::size_t k = 0; k < std::size(extremes); ++k) {
        t.X[k] = t.P[k] = t.PRatio[k] = t.DPdx[k] = t.H[k] = extremes[k];
        t.V[k].fill(extremes[k]);
    }
    for (const char separator : {'.', ','}) {
        // The exact conversion takes the process's separator while the writer takes the one in the
        // report state, so both must be set alike for the rows to match.
        velmora::SetDecimalSeparator(separator);  // for RowExact
        report_.Notation.Separator = separator;
        for (const LengthUnit u : {LengthUnit::Millimetre, LengthUnit::Centimetre}) {
            SCOPED_TRACE(std::string(u == LengthUnit::Millimetre ? "mm " : "cm ") + separator);
            WriteReport(u, WorkedExample(), t, SmallResult());
            const std::vector<std::string> lines = ReportLines();
            ASSERT_EQ(lines.size(), 11u + t.N + 1 + 5);
            for (int i = 0; i <= t.N; ++i) {
                // A fatal check stops at the first wrong row instead of reporting up to 3001 of
                // them.
                ASSERT_EQ(lines[11 + i], RowExact(u, t, static_cast<std::size_t>(i))) << "row " << i;
            }
        }
    }
    velmora::SetDecimalSeparator('.');
}

// The run's separator, whatever the process's is.
TEST_F(ResultFileTest, NumbersUseTheRunsDecimalSeparator) {
    // The two separators differ on purpose: a number formatted with the process's setting would
    // show a point and fail.
    velmora::SetDecimalSeparator('.');
    report_.Notation.Separator = ',';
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

}  // namespace
