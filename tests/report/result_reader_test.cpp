// Reading reports back: fresh reports of each unit and separator, reports
// with unusual fields, and damaged files and files of other programs.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "report/result_reader.h"
#include "calculator/run_command.h"
#include "recording_screen.h"
#include "report/decimal_separator.h"
#include "report/number_notation.h"
#include "temp_dir.h"

namespace velmora {
namespace {

using testing::ReadBytes;

// The double nearest to a number text in either separator.
double NearestDouble(std::string text) {
    // std::from_chars takes a full stop as the decimal point whatever the locale, so "2,5" has to
    // become "2.5" before it is parsed.
    for (char& c : text) {
        if (c == ',') c = '.';
    }
    double value = 0;
    // The whole text must be consumed: "1.5x" would give 1.5 with ptr before the end and so fail
    // the test. The failure is recorded and the function still returns.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(ec == std::errc() && ptr == text.data() + text.size()) << text;
    return value;
}

// Strips leading blanks. The text must hold some other character, because substr throws
// std::out_of_range for the npos that an all-blank text gives.
std::string Trimmed(const std::string& text) { return text.substr(text.find_first_not_of(' ')); }

// The texts of the 16 fields of row i as the notations print the run's values
// (with the process-wide separator at the time of the call).
std::vector<std::string> PrintedFields(const TSolutionTables& t, std::size_t i, LengthUnit unit) {
    // The tables hold centimetre values, so a millimetre report scales lengths and velocities by
    // 10 and the pressure gradient by 0.1. Pressure and the pressure ratio keep their values,
    // though the ratio loses a decimal.
    const bool mm = unit == LengthUnit::Millimetre;
    // The product is formed in long double and rounded to double once, at the cast.
    const auto len = [&](double v) { return static_cast<double>(v * (mm ? 10.0L : 1.0L)); };
    std::vector<std::string> f;
    f.push_back(Trimmed(PadFixed(6, mm ? 2 : 3, len(t.X[i]))));
    f.push_back(ExponentNotation(t.P[i], 3, 2));
    f.push_back(FixedNotation(t.PRatio[i], 6, mm ? 3 : 4));
    // One centimetre is ten millimetres, so Pa/cm becomes Pa/mm with the factor 0.1L. Unlike the
    // lengths, the product is not cast back to double here, which matters for gradients near the
    // smallest double.
    f.push_back(ExponentNotation(t.DPdx[i] * (mm ? 0.1L : 1.0L), 3, 2));
    f.push_back(Trimmed(mm ? PadFixed(6, 2, len(t.H[i])) : PadFixed(4, 3, t.H[i])));
    // Eleven velocities follow the five fields above, which makes the 16. A V of -12.5 is expected
    // as "-125.0" in millimetres and as "-12.50" in centimetres.
    for (const double v : t.V[i]) f.push_back(Trimmed(PadFixed(5, mm ? 1 : 2, len(v))));
    return f;
}

// The lines of a report without their CR LF.
std::vector<std::string> Lines(const std::string& bytes) {
    // Expects every line, the last one included, to end in CR LF. The final CR LF adds no extra
    // entry, so the size of the result is the number of lines and entry k is line k + 1.
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", at);
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// Inverse of Lines: joining the split lines gives the same bytes back, so an edit between the two
// changes nothing but the edited line.
std::string Joined(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

// Changes the first match and leaves later ones alone; several refusal cases rely on that to hit
// one particular field.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // If the text was not found, replace throws std::out_of_range for npos, so a case cannot go on
    // with an unedited report.
    return text.replace(at, from.size(), to);
}

// One calculation to run and what its report must read back as. Empty texts, as in MmFullStop,
// stand for the default conditions, which print as 40, 1, 5, 40 and 50.
struct RoundTripCase {
    const char* name;
    LengthUnit unit;
    char separator;
    TConditionTexts texts;
    std::vector<double> conditions;  // L, H0, H1, U, Mu as printed
};

class ReportRoundTrip : public ::testing::TestWithParam<RoundTripCase> {
protected:
    testing::TempDir dir;
};

// Restores the full stop when a test ends, also after a failed assertion.
struct SeparatorReset {
    ~SeparatorReset() { SetDecimalSeparator('.'); }
};

// Runs a calculation, parses the bytes it wrote and compares the result with two independent
// sources: the solver tables, printed again by PrintedFields, and the raw lines of the file. The
// separator is switched twice on the way, and the order of those calls matters.
TEST_P(ReportRoundTrip, EveryNumberReadsAsPrinted) {
    const RoundTripCase& c = GetParam();
    const SeparatorReset reset;
    TAppState state;
    testing::RecordingScreen screen;
    // Must come before the run, since the condition texts of the comma cases are written with this
    // separator and the report is printed with it.
    SetDecimalSeparator(c.separator);
    RunCalculation(state, c.unit, c.texts, "result.txt", screen);
    ASSERT_EQ(screen.dialogs, 1);
    const std::string bytes = ReadBytes("result.txt");
    // The process setting must not matter to the reader.
    SetDecimalSeparator(c.separator == '.' ? ',' : '.');
    const TResultReport report = ParseResultReport(bytes);

    // The parser was given nothing but the bytes, so unit and separator have to be worked out from
    // the report itself.
    EXPECT_EQ(report.Unit, c.unit);
    EXPECT_EQ(report.Separator, c.separator);
    // Same order as the conditions of the case, because the loop pairs them by index.
    const TPrintedNumber* conditions[] = {&report.Conditions.L, &report.Conditions.H0, &report.Conditions.H1,
                                          &report.Conditions.U, &report.Conditions.Mu};
    // Exact comparison of doubles is right here: a printed 0.100 and the literal 0.1 have the same
    // nearest double.
    for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(conditions[k]->Value, c.conditions[k]) << conditions[k]->Text;

    const TSolutionTables& t = state.Solver.Tables;
    // N intervals have N + 1 grid points, with a row for both ends. Asserted, because the loop
    // below indexes the tables by row.
    ASSERT_EQ(report.Rows.size(), static_cast<std::size_t>(t.N) + 1);
    // PrintedFields uses the process-wide separator, which was flipped for the parse. Without
    // switching back, a comma report would be compared with texts that have full stops.
    SetDecimalSeparator(c.separator);
    for (std::size_t i = 0; i < report.Rows.size(); ++i) {
        const std::vector<std::string> expected = PrintedFields(t, i, c.unit);
        const TReportRow row = report.Rows[i];
        for (int f = 0; f < RowFieldCount; ++f) {
            const TPrintedNumber& n = row.Field[f];
            // An assertion that ends the case at the first mismatch; with thousands of rows of 16
            // fields a systematic error would otherwise flood the output.
            ASSERT_EQ(n.Text, expected[f]) << "row " << i << " field " << f;
            // The value must be the double nearest to the printed text, not the solver's own
            // number, whose further digits were lost in printing.
            ASSERT_EQ(n.Value, NearestDouble(std::string(n.Text))) << "row " << i << " field " << f;
        }
    }
    // The summary's numbers are the texts after the 41-byte labels of the
    // file's last four lines, found here by position alone.
    const std::vector<std::string> lines = Lines(bytes);
    const std::size_t last = lines.size() - 1;
    EXPECT_EQ(report.Summary.Q.Text, lines[last - 3].substr(41));
    EXPECT_EQ(report.Summary.Hp.Text, lines[last - 2].substr(41));
    EXPECT_EQ(report.Summary.HpRatio.Text, lines[last - 1].substr(41));
    const std::string pmaxLine = lines[last];
    // After its label the last line holds the maximum pressure, this 10-byte marker, the position
    // and a 4-byte tail. Pmax therefore runs from byte 41 up to the marker.
    const std::size_t at = pmaxLine.find("  (at x = ");
    EXPECT_EQ(report.Summary.Pmax.Text, pmaxLine.substr(41, at - 41));
    // Skips the 10 bytes of the marker and drops the 4-byte tail. With the marker at 50 in a line
    // of 70 bytes, x is the 6 bytes from 60 to 65.
    const std::string x = pmaxLine.substr(at + 10, pmaxLine.size() - at - 10 - 4);
    EXPECT_EQ(report.Summary.XPmax.Text, x.substr(x.find_first_not_of(' ')));
    EXPECT_EQ(report.Summary.XPmax.Value, NearestDouble(std::string(report.Summary.XPmax.Text)));
    EXPECT_EQ(report.Summary.Pmax.Value, NearestDouble(std::string(report.Summary.Pmax.Text)));

    // The lines as the file has them, the mu in UTF-8.
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(report.ConditionLines[k], lines[2 + k]);
    EXPECT_EQ(report.ConditionLines[4], Replace(lines[6], "\x83\xCA", "\xCE\xBC"));
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(report.SummaryLines[k], lines[lines.size() - 4 + k]);
}

// The two millimetre cases expect the same numbers, once from the defaults and once from texts
// typed with commas. The centimetre cases differ in their conditions too, down to a gap of 0.05.
INSTANTIATE_TEST_SUITE_P(
    UnitsAndSeparators, ReportRoundTrip,
    ::testing::Values(RoundTripCase{"MmFullStop", LengthUnit::Millimetre, '.', {}, {40, 1, 5, 40, 50}},
                      RoundTripCase{"MmComma", LengthUnit::Millimetre, ',', {"40,0", "1,0", "5,0", "40,0", "50,0"}, {40, 1, 5, 40, 50}},
                      RoundTripCase{"CmFullStop", LengthUnit::Centimetre, '.', {"4", "0.1", "0.5", "4", "50"}, {4, 0.1, 0.5, 4, 50}},
                      RoundTripCase{"CmComma", LengthUnit::Centimetre, ',', {"2,5", "0,05", "0,2", "10", "1,5"}, {2.5, 0.05, 0.2, 10, 1.5}}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// A two-row report written from hand-made tables: fields wider than their
// columns, negative values, a negative ratio that prints as zero, infinities,
// NaN, and numbers in the exponent forms beyond the range of a double.
class UnusualFields : public ::testing::TestWithParam<LengthUnit> {
protected:
    testing::TempDir dir;
};

// Calls the report writers directly with values chosen by hand, then checks the parsed texts and
// values. The expectations differ by unit because the millimetre report scales the same tables.
TEST_P(UnusualFields, ReadAsPrinted) {
    const LengthUnit unit = GetParam();
    const bool mm = unit == LengthUnit::Millimetre;
    TReportState report{"odd.txt", unit};
    TSolutionTables t;
    // N = 1 gives two rows, 0 and 1, the two filled below.
    t.N = 1;
    const double inf = std::numeric_limits<double>::infinity();
    // The ratio -0.00001 vanishes at 3 or 4 decimals and must print without a minus sign. The
    // gradient literal rounds to the negative double closest to zero.
    t.X[0] = 0.0, t.P[0] = -1234.5, t.PRatio[0] = -0.00001, t.DPdx[0] = -4.9e-324, t.H[0] = 0.5;
    // The third velocity becomes 1234.0 in millimetres, six characters for a column padded to
    // five, so the fields after it are pushed to the right.
    t.V[0] = {4.0, -12.5, 123.4, -0.004, 0, 0, 0, 0, 0, 0, 0};
    t.X[1] = 0.001, t.P[1] = inf, t.PRatio[1] = std::nan(""), t.DPdx[1] = 1e300, t.H[1] = 12.25;
    t.V[1] = {-inf, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Chosen for the summary: the flow rate scales by 100 to 1e14, the thickness by 10 to 1e309,
    // which no double can hold, and the position from 3.3 to 33.
    TSolveResult r{1e12, 1e308, 0.8, 16000, 3.3};
    TResultFile file;
    // The writers share one file object and must run in report order: the conditions, which also
    // open the file, then the headings, then rows and summary.
    ASSERT_EQ(WriteConditions(report, file, TOperatingCondition{4, 0.1, 0.5, 4, 50}), FileOpenCause::None);
    WriteTableHeader(report, file);
    WriteResults(report, file, t, r);

    const TResultReport parsed = ReadResultReport("odd.txt");
    ASSERT_EQ(parsed.Rows.size(), 2u);
    const TReportRow& a = parsed.Rows[0];
    EXPECT_EQ(a.P().Text, "-1.23E+03");
    // The value comes from the three printed digits, so -1234.5 reads back as -1230.
    EXPECT_EQ(a.P().Value, -1230.0);
    EXPECT_EQ(a.PRatio().Text, mm ? "0.000" : "0.0000");
    // The millimetre gradient is scaled in extended precision, below the
    // smallest double.
    EXPECT_EQ(a.DPdx().Text, mm ? "-4.94E-325" : "-4.94E-324");
    // -4.94E-325 is less than half the smallest double and rounds to zero, while -4.94E-324 rounds
    // to the smallest negative double.
    EXPECT_EQ(a.DPdx().Value, mm ? 0.0 : -std::numeric_limits<double>::denorm_min());
    // Negative zero compares equal to 0.0, so the check above cannot see a lost sign; signbit can.
    EXPECT_TRUE(std::signbit(a.DPdx().Value));
    EXPECT_EQ(a.V(1).Text, mm ? "-125.0" : "-12.50");
    EXPECT_EQ(a.V(2).Text, mm ? "1234.0" : "123.40");
    EXPECT_EQ(a.V(2).Value, mm ? 1234.0 : 123.4);
    EXPECT_EQ(a.V(3).Text, mm ? "0.0" : "0.00");
    const TReportRow& b = parsed.Rows[1];
    EXPECT_EQ(b.P().Value, inf);
    // NaN is unequal to itself, so EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(b.PRatio().Value));
    EXPECT_EQ(b.DPdx().Text, mm ? "1.00E+299" : "1.00E+300");
    EXPECT_EQ(b.H().Value, mm ? 122.5 : 12.25);
    EXPECT_EQ(b.V(0).Text, "-INF");
    EXPECT_EQ(parsed.Summary.Q.Text, mm ? "1E014" : "1E12");
    EXPECT_EQ(parsed.Summary.Q.Value, mm ? 1e14 : 1e12);
    EXPECT_EQ(parsed.Summary.Hp.Text, mm ? "1E0309" : "1E308");
    // 1E0309 is beyond the largest double, about 1.8E308, so the value is infinity while the text
    // keeps the printed number.
    EXPECT_EQ(parsed.Summary.Hp.Value, mm ? std::numeric_limits<double>::infinity() : 1e308);
    EXPECT_EQ(parsed.Summary.XPmax.Value, mm ? 33.0 : 3.3);
}

INSTANTIATE_TEST_SUITE_P(BothUnits, UnusualFields, ::testing::Values(LengthUnit::Millimetre, LengthUnit::Centimetre));

// The two specific exceptions are caught first, so that the general handler is reached just by an
// error that is neither of them.
TEST(ReadResultReport, MissingFileIsNoParseFailure) {
    testing::TempDir dir;
    try {
        ReadResultReport("missing.txt");
        FAIL() << "no exception";
    } catch (const ENotVelmoraReport&) {
        FAIL() << "a missing file is not a file of another program";
    } catch (const EDamagedReport&) {
        FAIL() << "a missing file is not damaged";
    } catch (const EResultReadError& e) {
        // Lines count from 1, so 0 means that the error belongs to no line.
        EXPECT_EQ(e.Line(), 0);
        EXPECT_NE(std::string(e.what()).find("missing.txt"), std::string::npos) << e.what();
    }
}

// Refused files. The base is the default millimetre report: lines 1-8
// conditions, 9-11 headings, 12-4012 the rows, 4013 empty, 4014-4017 summary.
enum class TRefusal { NotAReport, Damaged };

struct RefusalCase {
    const char* name;
    // Gets the intact base report and returns the bytes to parse; the cases for files of other
    // programs ignore the argument.
    std::function<std::string(const std::string& report)> make;
    TRefusal kind;
    int line;
    const char* messagePart;
};

// Takes a 1-based line number. The edit may change the length of the line, as the CR LF is added
// again afterwards.
std::string EditLine(const std::string& report, std::size_t line, const std::function<void(std::string&)>& edit) {
    std::vector<std::string> lines = Lines(report);
    edit(lines[line - 1]);
    return Joined(lines);
}

class RefusedFile : public ::testing::TestWithParam<RefusalCase> {
protected:
    // Runs once before the cases of this suite, so the calculation is not repeated for each one.
    // The bytes stay in base_ after the temporary directory is gone.
    static void SetUpTestSuite() {
        testing::TempDir dir;
        TAppState state;
        testing::RecordingScreen screen;
        RunCalculation(state, LengthUnit::Millimetre, {}, "result.txt", screen);
        base_ = ReadBytes("result.txt");
    }
    static std::string base_;
};
std::string RefusedFile::base_;

TEST_P(RefusedFile, NamesTheFirstBadLine) {
    const RefusalCase& c = GetParam();
    // Guards the line numbers in the case table: 8 condition lines, 3 headings, 4001 rows, 1 empty
    // line and 4 summary lines make 4017. If the layout changes, this fails before any misleading
    // line mismatch.
    ASSERT_EQ(Lines(base_).size(), 4017u);
    const std::string bytes = c.make(base_);
    try {
        ParseResultReport(bytes);
        FAIL() << "accepted";
    } catch (const ENotVelmoraReport& e) {
        EXPECT_EQ(c.kind, TRefusal::NotAReport) << e.what();
        EXPECT_EQ(e.Line(), c.line) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
    } catch (const EDamagedReport& e) {
        EXPECT_EQ(c.kind, TRefusal::Damaged) << e.what();
        EXPECT_EQ(e.Line(), c.line) << e.what();
        const std::string message = e.what();
        // Comparing positions demands that the first "line " in the message is the one with the
        // number. Some messages mention a line again later, and that must not satisfy the check.
        EXPECT_EQ(message.find("line " + std::to_string(c.line) + ": expected"), message.find("line ")) << message;
        EXPECT_NE(message.find(c.messagePart), std::string::npos) << message;
        // The detail is the message without its kind, for a window to word its own.
        EXPECT_EQ("damaged Velmora report: " + e.Detail(), message);
        // rfind with position 0 can match at the start alone, so this tests a prefix.
        EXPECT_EQ(e.Detail().rfind("line " + std::to_string(c.line) + ": expected " + e.Expected(), 0), 0u);
        if (!e.Found().empty()) {
            EXPECT_NE(e.Detail().find("(found " + e.Found() + ")"), std::string::npos);
        }
    }
}

// The byte offset of the start of a 1-based line.
std::size_t LineStart(const std::string& report, int line) {
    std::size_t at = 0;
    for (int k = 1; k < line; ++k) at = report.find("\r\n", at) + 2;
    return at;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedFile,
    ::testing::Values(
        RefusalCase{"TruncatedInsideARow",
                    [](const std::string& r) { return r.substr(0, LineStart(r, 2012) + 50); }, TRefusal::Damaged,
                    2012, "the file ends inside this line"},
        RefusalCase{"TruncatedAfterARow", [](const std::string& r) { return r.substr(0, LineStart(r, 2012)); },
                    TRefusal::Damaged, 2012, "a table row or the empty line before the summary, but the file ends"},
        RefusalCase{"TruncatedInTheSummary", [](const std::string& r) { return r.substr(0, LineStart(r, 4016)); },
                    TRefusal::Damaged, 4016, "Coating Thickness Ratio"},
        RefusalCase{"ConditionBlockOnly", [](const std::string& r) { return r.substr(0, LineStart(r, 9)); },
                    TRefusal::Damaged, 9, "[SIMULATION RESULTS]"},
        RefusalCase{"ChangedColumnNames",
                    [](const std::string& r) {
                        return EditLine(r, 10, [](std::string& l) { l = Replace(l, "dP/dx", "dp/dx"); });
                    },
                    TRefusal::Damaged, 10, "column names"},
        RefusalCase{"ChangedResultsHeading",
                    [](const std::string& r) { return Replace(r, "[SIMULATION RESULTS]", "[RESULTS]"); },
                    TRefusal::Damaged, 9, "[SIMULATION RESULTS]"},
        RefusalCase{"UnitsLineOfTheOtherUnit",
                    [](const std::string& r) {
                        return EditLine(r, 11, [](std::string& l) {
                            // Column units of a centimetre report, placed under conditions given
                            // in millimetres; the reader must hold the table to the unit found
                            // above it.
                            l = "  (cm)    (Pa)    (-)    (Pa/cm)    (cm)  "
                                "<-----------------------------(cm/s)----------------------------> ";
                        });
                    },
                    TRefusal::Damaged, 11, "column units"},
        RefusalCase{"ConditionWithWrongDecimals",
                    [](const std::string& r) { return Replace(r, "(mm)            = 1.000", "(mm)            = 1.0"); },
                    TRefusal::Damaged, 4, "the minimum gap as a number with 3 decimals"},
        RefusalCase{"MuInUtf8",
                    [](const std::string& r) { return Replace(r, "Viscosity \x83\xCA", "Viscosity \xCE\xBC"); },
                    TRefusal::Damaged, 7, "Viscosity \xCE\xBC(Pa.s)"},
        RefusalCase{"PressureNotANumber",
                    [](const std::string& r) {
                        // X is printed without an exponent, so the first "E+0" of the row lies in
                        // the P field. The lower-case e alone must be refused.
                        return EditLine(r, 100, [](std::string& l) { l = Replace(l, "E+0", "e+0"); });
                    },
                    TRefusal::Damaged, 100, "the P field as a number like 1.23E+03"},
        RefusalCase{"OtherSeparatorInARow",
                    [](const std::string& r) {
                        // Changes the first full stop of the row, the one in X, while the rest of
                        // the file keeps its separator.
                        return EditLine(r, 200, [](std::string& l) { l = Replace(l, ".", ","); });
                    },
                    TRefusal::Damaged, 200, "decimal separator '.'"},
        RefusalCase{"ColumnsShifted",
                    [](const std::string& r) { return EditLine(r, 300, [](std::string& l) { l = " " + l; }); },
                    TRefusal::Damaged, 300, "2 blanks before the X field"},
        RefusalCase{"TabInARow",
                    [](const std::string& r) {
                        return EditLine(r, 301, [](std::string& l) { l = Replace(l, "  ", "\t"); });
                    },
                    TRefusal::Damaged, 301, "\\x09"},
        RefusalCase{"RowWithoutV10",
                    [](const std::string& r) {
                        // A row ends in one blank, at size - 1. Searching back from size - 2 finds
                        // the blank before V10, and erasing after it removes V10 and the final
                        // blank: "1.5   0.0 " becomes "1.5   ".
                        return EditLine(r, 302, [](std::string& l) { l.erase(l.rfind(' ', l.size() - 2) + 1); });
                    },
                    TRefusal::Damaged, 302, "before its V10 field"},
        RefusalCase{"RowWithoutItsLastBlank",
                    [](const std::string& r) { return EditLine(r, 303, [](std::string& l) { l.pop_back(); }); },
                    TRefusal::Damaged, 303, "one blank after the V10 field"},
        RefusalCase{"LfLineEnds",
                    [](const std::string& r) {
                        std::string lf;
                        for (const char ch : r) {
                            if (ch != '\r') lf += ch;
                        }
                        return lf;
                    },
                    TRefusal::Damaged, 1, "CR LF"},
        RefusalCase{"LfEndInTheTable",
                    [](const std::string& r) {
                        std::string s = r;
                        return s.erase(LineStart(r, 501) - 2, 1);
                    },
                    TRefusal::Damaged, 500, "CR LF"},
        RefusalCase{"NoEmptyLineBeforeTheSummary",
                    [](const std::string& r) {
                        std::string s = r;
                        return s.erase(LineStart(r, 4013), 2);
                    },
                    TRefusal::Damaged, 4013, "a table row or the empty line"},
        RefusalCase{"BytesAfterTheSummary", [](const std::string& r) { return r + "\r\n"; }, TRefusal::Damaged,
                    4018, "the end of the file"},
        RefusalCase{"CsvOfAnotherProgram", [](const std::string&) { return std::string("x,p\r\n0,1\r\n"); },
                    TRefusal::NotAReport, 1, "an empty first line"},
        RefusalCase{"IniFile",
                    [](const std::string&) { return std::string("\r\n[Settings]\r\nUnit=mm\r\n"); },
                    TRefusal::NotAReport, 2, "[OPERATING CONDITION]"},
        RefusalCase{"ReportWithByteOrderMark", [](const std::string& r) { return "\xEF\xBB\xBF" + r; },
                    TRefusal::NotAReport, 1, "an empty first line"},
        RefusalCase{"EmptyFile", [](const std::string&) { return std::string(); }, TRefusal::NotAReport, 1,
                    "the file is empty"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora
