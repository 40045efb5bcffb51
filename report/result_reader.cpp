#include "result_reader.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include "report/notation_rules.h"
#include "report/report_text.h"
#include "report/printed_number.h"

namespace velmora {

namespace {

using namespace printed_number;
using namespace report_text;

// ---------------------------------------------------------------------------
// Fixed texts of the file, per unit.

using TFormat = TNumberFormat;
constexpr TFormat Exponent32 = ExponentFormat;

// What each condition line holds, in file order, for the messages and the result.
struct TConditionField {
    const char* Name;
    TPrintedNumber TReportConditions::*Field;
};

constexpr std::array<TConditionField, ConditionLineCount> ConditionFields{{
    {"the blade width", &TReportConditions::L},
    {"the minimum gap", &TReportConditions::H0},
    {"the maximum gap", &TReportConditions::H1},
    {"the film speed", &TReportConditions::U},
    {"the viscosity", &TReportConditions::Mu},
}};


const std::array<const char*, RowFieldCount> RowFieldNames{"X",  "P",  "P/Pmax", "dP/dx", "H",  "V0",
                                                           "V1", "V2", "V3",     "V4",    "V5", "V6",
                                                           "V7", "V8", "V9",     "V10"};

std::string Describe(const TFormat& f) {
    if (f.Exponent) return "a number like 1.23E+03";
    return "a number with " + std::to_string(f.Digits) + (f.Digits == 1 ? " decimal" : " decimals");
}

std::string LineMessage(int line, const std::string& expected, const std::string& found) {
    std::string message = "line " + std::to_string(line) + ": expected " + expected;
    if (!found.empty()) message += " (found " + found + ")";
    return message;
}

// Reads the report's lines one by one and its numbers with the separator of
// the file, which the first number that shows one fixes.
class TReportParser {
public:
    explicit TReportParser(std::string_view bytes) : bytes_(bytes) {}

    TResultReport Parse();

private:
    [[noreturn]] void Damaged(const std::string& expected, const std::string& found = "") const {
        throw EDamagedReport(line_, expected, found);
    }

    // The next line without its CR LF. The file ending before or inside the
    // line, and a line end other than CR LF, are damage at that line.
    std::string_view NextLine(const std::string& expected) {
        ++line_;
        if (pos_ >= bytes_.size()) Damaged(expected + ", but the file ends before this line");
        const std::size_t lf = bytes_.find('\n', pos_);
        if (lf == std::string_view::npos) {
            Damaged(expected + ", but the file ends inside this line, before its CR LF",
                    Quoted(bytes_.substr(pos_)));
        }
        std::string_view text = bytes_.substr(pos_, lf - pos_);
        pos_ = lf + 1;
        if (text.empty() || text.back() != '\r') Damaged("the line to end with CR LF, not with LF alone");
        text.remove_suffix(1);
        return text;
    }

    void ExpectLine(std::string_view literal, const std::string& what) {
        const std::string_view text = NextLine(what);
        if (text != literal) Damaged(what, Quoted(text));
    }

    // Parses `text` as a number printed with format `f`, or reports it as
    // the `what` of this line.
    TPrintedNumber Number(std::string_view text, const TFormat& f, const std::string& what) {
        TNumberParts parts;
        if (!IsInfOrNan(text)) {
            if (!SplitNumber(text, parts) || !HasShape(parts, f)) {
                Damaged(what + " as " + Describe(f), Quoted(text));
            }
            if (parts.HasSeparator) {
                if (separator_ == 0) {
                    separator_ = parts.Separator;
                } else if (parts.Separator != separator_) {
                    Damaged(what + " with the decimal separator '" + std::string(1, separator_) +
                                "' of the numbers before it",
                            Quoted(text));
                }
            }
        }
        return TPrintedNumber{text, ValueOf(text, parts)};
    }

    // The same check for a table field, without forming its value or any
    // text unless the field is not as expected.
    void CheckNumber(std::string_view text, const TFormat& f, const char* name) {
        TNumberParts parts;
        if (IsInfOrNan(text)) return;
        if (!SplitNumber(text, parts) || !HasShape(parts, f)) {
            Damaged(std::string("the ") + name + " field as " + Describe(f), Quoted(text));
        }
        if (parts.HasSeparator) {
            if (separator_ == 0) {
                separator_ = parts.Separator;
            } else if (parts.Separator != separator_) {
                Damaged(std::string("the ") + name + " field with the decimal separator '" +
                            std::string(1, separator_) + "' of the numbers before it",
                        Quoted(text));
            }
        }
    }

    // A line of a label followed by one number and nothing else.
    TPrintedNumber LabelledNumber(std::string_view label, const TFormat& f, const std::string& name) {
        const std::string what = Literal(label) + " followed by " + name;
        const std::string_view text = NextLine(what);
        if (text.substr(0, label.size()) != label) Damaged(what, Quoted(text));
        return Number(text.substr(label.size()), f, name);
    }

    const TReportLayout& ReadUnit();
    void ReadConditions(TResultReport& report, const TReportLayout& layout);
    bool ReadRow(TResultReport& report, const TReportLayout& layout);
    void ReadSummary(TResultReport& report, const TReportLayout& layout);

    std::string_view bytes_;
    std::size_t pos_ = 0;
    int line_ = 0;
    char separator_ = 0;
};

// Line 3 tells the unit by its label; the line itself is read again with
// the unit's layout.
const TReportLayout& TReportParser::ReadUnit() {
    const std::size_t save = pos_;
    const int saveLine = line_;
    const std::string_view text = NextLine("the blade width line");
    pos_ = save;
    line_ = saveLine;
    for (const TReportLayout* layout : {&MmLayout, &CmLayout}) {
        const std::string_view label = layout->Conditions[0].Label;
        if (text.substr(0, label.size()) == label) return *layout;
    }
    ++line_;
    Damaged(Literal(MmLayout.Conditions[0].Label) + " or " + Literal(CmLayout.Conditions[0].Label) +
                " followed by the blade width",
            Quoted(text));
}

void TReportParser::ReadConditions(TResultReport& report, const TReportLayout& layout) {
    for (std::size_t k = 0; k < layout.Conditions.size(); ++k) {
        const TConditionFormat& c = layout.Conditions[k];
        const TConditionField& field = ConditionFields[k];
        report.Conditions.*field.Field = LabelledNumber(c.Label, c.Format, field.Name);
        report.ConditionLines[k] = ToUtf8(c.Label) + std::string((report.Conditions.*field.Field).Text);
    }
}

std::size_t PadBlanks(std::size_t length, int width) { return PadFixedBlanks(length, width); }

bool ReadsAsZero(std::string_view text) {
    if (IsInfOrNan(text)) return false;
    const std::size_t e = text.find('E');
    return text.substr(0, e).find_first_of("123456789") == std::string_view::npos;
}

// Reads one table row, or the empty line that ends the table (false).
bool TReportParser::ReadRow(TResultReport& report, const TReportLayout& layout) {
    const std::string_view line = NextLine("a table row or the empty line before the summary");
    if (line.empty()) return false;

    std::size_t pos = 0;
    for (int f = 0; f < RowFieldCount; ++f) {
        const char* const name = RowFieldNames[f];
        std::size_t blanks = 0;
        while (pos < line.size() && line[pos] == ' ') ++blanks, ++pos;
        const std::size_t start = pos;
        while (pos < line.size() && line[pos] != ' ') ++pos;
        const std::string_view token = line.substr(start, pos - start);
        if (token.empty()) {
            Damaged("a table row of 16 numbers (X, P, P/Pmax, dP/dx, H, V0 to V10)",
                    std::string("the row ends before its ") + name + " field");
        }

        // Blanks in front: the padding of a PadFixed field plus the fixed
        // blanks between fields, or the sign gap of two blanks (one before a
        // negative value).
        TFormat format = Exponent32;
        std::size_t expected = 0;
        bool oneBlankAllowed = false;
        switch (f) {
            case RowField::X:
                format = layout.X;
                expected = PadBlanks(token.size(), layout.X.Precision);
                break;
            case RowField::P:
            case RowField::DPdx:
                expected = token[0] == '-' ? 1 : 2;
                break;
            case RowField::PRatio:
                format = layout.PRatio;
                expected = token[0] == '-' ? 1 : 2;
                // A small negative ratio keeps its one-blank gap but prints as zero.
                oneBlankAllowed = ReadsAsZero(token);
                break;
            case RowField::H:
                format = layout.H;
                expected = 2 + PadBlanks(token.size(), layout.H.Precision);
                break;
            default:
                format = layout.V;
                expected = (f == RowField::V0 ? 2 : 1) + PadBlanks(token.size(), layout.V.Precision);
                break;
        }
        if (f == RowField::X && !IsNumberOf(token, format)) {
            Damaged("a table row or the empty line before the summary", Quoted(line));
        }
        CheckNumber(token, format, name);
        if (blanks != expected && !(oneBlankAllowed && blanks == 1)) {
            Damaged(std::to_string(expected) + (expected == 1 ? " blank" : " blanks") + " before the " + name +
                        " field " + Quoted(token),
                    std::to_string(blanks));
        }
    }
    if (line.substr(pos) != " ") {
        Damaged("the row to end with one blank after the V10 field", Quoted(line.substr(pos)));
    }
    report.Rows.Add(line.data(), static_cast<std::uint32_t>(line.size()));
    return true;
}

void TReportParser::ReadSummary(TResultReport& report, const TReportLayout& layout) {
    TReportSummary& s = report.Summary;
    s.Q = LabelledNumber(layout.QLabel, layout.Q, "the flow rate");
    report.SummaryLines[0] = layout.QLabel + std::string(s.Q.Text);
    s.Hp = LabelledNumber(layout.HpLabel, layout.Hp, "the coating thickness");
    report.SummaryLines[1] = layout.HpLabel + std::string(s.Hp.Text);
    s.HpRatio = LabelledNumber(HpRatioLabel, HpRatioFormat, "the thickness ratio");
    report.SummaryLines[2] = HpRatioLabel + std::string(s.HpRatio.Text);

    const std::string what = std::string("\"") + PmaxLabel + "\", the pressure maximum, \"" + AtXText +
                             "\", its position and \"" + layout.XPmaxUnit + "\"";
    const std::string_view text = NextLine(what);
    const std::string_view label = PmaxLabel;
    if (text.substr(0, label.size()) != label) Damaged(what, Quoted(text));
    std::size_t pos = label.size();
    const std::size_t pmaxEnd = std::min(text.find(' ', pos), text.size());
    s.Pmax = Number(text.substr(pos, pmaxEnd - pos), Exponent32, "the pressure maximum");
    pos = pmaxEnd;
    const std::string_view at = AtXText;
    if (text.substr(pos, at.size()) != at) Damaged(what, Quoted(text));
    pos += at.size();
    std::size_t blanks = 0;
    while (pos < text.size() && text[pos] == ' ') ++blanks, ++pos;
    const std::size_t xEnd = std::min(text.find(' ', pos), text.size());
    const std::string_view x = text.substr(pos, xEnd - pos);
    s.XPmax = Number(x, layout.XPmax, "the position of the maximum");
    if (blanks != PadBlanks(x.size(), layout.XPmax.Precision) || text.substr(xEnd) != layout.XPmaxUnit) Damaged(what, Quoted(text));
    report.SummaryLines[3] = std::string(text);
}

TResultReport TReportParser::Parse() {
    TResultReport report;
    ExpectLine("", "an empty first line");
    ExpectLine(ConditionHeading, Literal(ConditionHeading));
    const TReportLayout& layout = ReadUnit();
    report.Unit = &layout == &MmLayout ? LengthUnit::Millimetre : LengthUnit::Centimetre;
    ReadConditions(report, layout);
    ExpectLine("", "the empty line after the operating conditions");
    ExpectLine(ResultsHeading, Literal(ResultsHeading));
    ExpectLine(layout.ColumnNames, "the column names " + Literal(layout.ColumnNames));
    ExpectLine(layout.ColumnUnits, "the column units " + Literal(layout.ColumnUnits));
    // Rows are about 112 bytes long: room for all of them at once.
    report.Rows.Reserve((bytes_.size() - pos_) / 100 + 1);
    while (ReadRow(report, layout)) {
    }
    ReadSummary(report, layout);
    if (pos_ < bytes_.size()) {
        ++line_;
        Damaged("the end of the file after the summary", Quoted(bytes_.substr(pos_, 40)));
    }
    report.Separator = separator_ == 0 ? '.' : separator_;
    return report;
}

// A report begins with an empty line and the condition heading; the line
// ends are judged later, with the rest of the layout.
void CheckIsReport(std::string_view bytes) {
    const std::size_t lf = bytes.find('\n');
    std::string_view first = bytes.substr(0, lf);
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
    if (lf == std::string_view::npos || !first.empty()) {
        throw ENotVelmoraReport(1, bytes.empty() ? "an empty first line, but the file is empty" : "an empty first line");
    }
    const std::string_view heading = ConditionHeading;
    if (bytes.substr(lf + 1, heading.size()) != heading) throw ENotVelmoraReport(2, Literal(heading));
}

}  // namespace

ENotVelmoraReport::ENotVelmoraReport(int line, const std::string& expected)
    : EResultReadError("not a Velmora report: " + LineMessage(line, expected, ""), line, expected, "",
                       LineMessage(line, expected, "")) {}

EDamagedReport::EDamagedReport(int line, const std::string& expected, const std::string& found)
    : EResultReadError("damaged Velmora report: " + LineMessage(line, expected, found), line, expected, found,
                       LineMessage(line, expected, found)) {}

TResultReport ParseResultReport(std::string bytes) {
    auto kept = std::make_shared<const std::string>(std::move(bytes));
    CheckIsReport(*kept);
    TResultReport report = TReportParser(*kept).Parse();
    report.Bytes = std::move(kept);
    return report;
}

const char* LengthUnitName(LengthUnit unit) { return unit == LengthUnit::Millimetre ? "mm" : "cm"; }

}  // namespace velmora
