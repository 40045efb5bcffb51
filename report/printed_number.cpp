#include "report/printed_number.h"

#include <charconv>
#include <cstring>
#include <limits>

#include "report/notation_rules.h"

namespace velmora::printed_number {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllZeros(std::string_view digits) { return digits.find_first_not_of('0') == std::string_view::npos; }

// Exponent digits as written: at least `least` of them, and no zero in front
// beyond that least count.
bool ExponentDigitsOk(std::string_view digits, std::size_t least) {
    return digits.size() >= least && (digits.size() == least || digits[0] != '0');
}

}  // namespace

bool SplitNumber(std::string_view t, TNumberParts& parts) {
    std::size_t i = 0;
    if (i < t.size() && t[i] == '-') {
        parts.Negative = true;
        ++i;
    }
    const std::size_t intStart = i;
    while (i < t.size() && IsDigit(t[i])) ++i;
    parts.Integer = t.substr(intStart, i - intStart);
    if (parts.Integer.empty()) return false;
    if (i < t.size() && (t[i] == '.' || t[i] == ',')) {
        parts.HasSeparator = true;
        parts.Separator = t[i++];
        const std::size_t fracStart = i;
        while (i < t.size() && IsDigit(t[i])) ++i;
        parts.Fraction = t.substr(fracStart, i - fracStart);
    }
    if (i < t.size() && t[i] == 'E') {
        parts.HasExponent = true;
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) parts.ExponentSign = t[i++];
        const std::size_t expStart = i;
        while (i < t.size() && IsDigit(t[i])) ++i;
        parts.Exponent = t.substr(expStart, i - expStart);
        if (parts.Exponent.empty()) return false;
    }
    return i == t.size();
}

bool IsInfOrNan(std::string_view t) { return t == "INF" || t == "-INF" || t == "NAN"; }

// Whether the text has the shape the notation gives (ignoring which
// separator character it uses).
bool HasShape(const TNumberParts& n, const TNumberFormat& f) {
    const std::string_view mantissa = n.Integer;
    if (f.Exponent) {
        // One digit, separator, precision - 1 digits, E, sign, exponent.
        if (mantissa.size() != 1 || !n.HasSeparator || n.Fraction.size() != static_cast<std::size_t>(f.Precision - 1))
            return false;
        if (!n.HasExponent || n.ExponentSign == 0 || !ExponentDigitsOk(n.Exponent, f.Digits)) return false;
        if (mantissa[0] == '0') {
            // Only zero has a leading 0, and it is written unsigned with exponent +0.
            return !n.Negative && AllZeros(n.Fraction) && n.ExponentSign == '+' && AllZeros(n.Exponent);
        }
        return true;
    }
    if (!n.HasExponent) {
        // Fixed form: no superfluous leading zero, at most `precision` integer
        // digits, exactly `digits` decimals, no sign on a text of zeros.
        if (mantissa.size() > 1 && mantissa[0] == '0') return false;
        if (mantissa.size() > static_cast<std::size_t>(f.Precision)) return false;
        if (f.Digits == 0 ? n.HasSeparator : (!n.HasSeparator || n.Fraction.size() != static_cast<std::size_t>(f.Digits)))
            return false;
        return !(n.Negative && AllZeros(mantissa) && AllZeros(n.Fraction));
    }
    // Fallback exponent form of a value whose integer part needs more than
    // `precision` digits: "1.234568E07", "1E07"; the exponent is positive.
    if (mantissa.size() != 1 || mantissa[0] == '0' || n.ExponentSign != 0) return false;
    if (n.HasSeparator && (n.Fraction.empty() || n.Fraction.back() == '0')) return false;
    if (1 + n.Fraction.size() > static_cast<std::size_t>(f.Precision)) return false;
    if (!ExponentDigitsOk(n.Exponent, static_cast<std::size_t>(LeastExponentDigits(f.Digits)))) return false;
    long exponent = 0;
    for (const char c : n.Exponent) {
        exponent = exponent * 10 + (c - '0');
        if (exponent > 100000) break;
    }
    return exponent >= f.Precision;
}

bool IsNumberOf(std::string_view text, const TNumberFormat& f) {
    TNumberParts parts;
    return IsInfOrNan(text) || (SplitNumber(text, parts) && HasShape(parts, f));
}

// The double nearest to a text of the shape above.
double ValueOf(std::string_view text, const TNumberParts& n) {
    if (text == "INF") return std::numeric_limits<double>::infinity();
    if (text == "-INF") return -std::numeric_limits<double>::infinity();
    if (text == "NAN") return std::numeric_limits<double>::quiet_NaN();
    // from_chars reads '.' only: a comma is replaced in a copy on the stack.
    char normal[64];
    const char* begin = text.data();
    if (n.HasSeparator && n.Separator != '.' && text.size() <= sizeof normal) {
        std::memcpy(normal, text.data(), text.size());
        normal[text.find(n.Separator)] = '.';
        begin = normal;
    }
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(begin, begin + text.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Beyond the range of a double: too large reads as infinity, too
        // small as zero.
        const bool large = n.HasExponent && n.ExponentSign != '-' && !AllZeros(n.Integer);
        value = large ? std::numeric_limits<double>::infinity() : 0.0;
        if (n.Negative) value = -value;
    }
    return value;
}

}  // namespace velmora::printed_number
