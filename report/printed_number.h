#pragma once
// The numbers of a result file as printed: splitting a text into its parts,
// judging whether it has the shape a notation gives, and its value. The
// reader uses these to check every number of a report strictly.
#include <string_view>

#include "report/report_layout.h"

namespace velmora::printed_number {

// A number text split into its parts; no judgement about the notation yet.
struct TNumberParts {
    bool Negative = false;
    std::string_view Integer, Fraction, Exponent;
    bool HasSeparator = false;
    char Separator = 0;
    bool HasExponent = false;
    char ExponentSign = 0;  // '+', '-' or 0
};

// False when the text is not sign, digits, an optional '.' or ',' with
// digits, and an optional E with sign and digits.
bool SplitNumber(std::string_view text, TNumberParts& parts);
// The three texts that stand for infinities and NaN.
bool IsInfOrNan(std::string_view text);
// Whether the parts have the shape notation f gives (either separator).
bool HasShape(const TNumberParts& parts, const TNumberFormat& f);
// A text the notation f can print.
bool IsNumberOf(std::string_view text, const TNumberFormat& f);
// The double nearest to a text that SplitNumber accepted: beyond the range
// of a double, infinity or zero.
double ValueOf(std::string_view text, const TNumberParts& parts);

}  // namespace velmora::printed_number
