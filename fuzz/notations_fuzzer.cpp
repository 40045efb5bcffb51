// The three writing notations on any extended value: normal numbers,
// denormals, zeros of both signs, the largest and smallest magnitudes,
// infinities and NaNs. Input bytes:
//   0-9   the value: 64-bit significand (little-endian), then sign and
//         15-bit exponent; the explicit integer bit is set as a valid
//         value needs it (clear for zero and denormals, set otherwise)
//   10    the notation and its parameters: the 14 FixedNotation pairs of the
//         report, ExponentNotation(3, 2), GeneralNotation, or FixedNotation
//         and ExponentNotation with the parameters of bytes 11 and 12
//   11    precision (-3 to 22) for the free choices
//   12    digits (0 to 18 for FixedNotation, 0 to 7 for ExponentNotation)
//   13    bit 0: "," instead of "." as the separator
// Each text is checked against a matcher of its notation's shape, written
// apart from the notation code, and read back: it must lie within half a
// unit of its last retained digit of the value.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "extended_bits.h"
#include "report/decimal_separator.h"
#include "report/number_notation.h"

static_assert(LDBL_MANT_DIG == 64, "the x87 extended format is assumed");

namespace {

struct TPair {
    int precision, digits;
};
constexpr TPair FixedPairs[] = {{4, 3}, {5, 1}, {5, 2}, {6, 2}, {6, 3}, {6, 4}, {7, 2},
                                {7, 3}, {7, 4}, {7, 5}, {8, 2}, {9, 1}, {10, 3}, {10, 5}};
// Taken from the array, so a new pair moves the four modes behind it and changes what byte 10 of a
// saved input selects.
constexpr int FixedPairCount = sizeof FixedPairs / sizeof FixedPairs[0];

// Reads ten bytes of b. An exponent field of 0 gives a zero or a denormal, 0x7FFF an infinity or a
// NaN, and the rest give normal numbers.
long double MakeValue(const std::uint8_t* b) {
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    std::memcpy(&significand, b, 8);
    std::memcpy(&signAndExponent, b + 8, 2);
    constexpr std::uint64_t integerBit = std::uint64_t{1} << 63;
    if ((signAndExponent & 0x7FFF) == 0) {
        significand &= ~integerBit;
    } else {
        significand |= integerBit;
    }
    return velmora::testing::ExtendedFromBits(significand, signAndExponent);
}

// Reads a text from left to right.
class TCursor {
public:
    explicit TCursor(std::string_view text) : text_(text) {}
    // Moves on only when the character matches, so after a failed call another character can be
    // tried at the same place.
    bool Eat(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Takes the longest run of digits, which may be empty; the callers test for that.
    std::string Digits() {
        std::string d;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') d += text_[pos_++];
        return d;
    }
    bool AtEnd() const { return pos_ == text_.size(); }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// What a matcher learned of a text that has the right shape.
struct TShape {
    // Empty when the text passes; unitExponent counts only then, and -2 stands for hundredths.
    std::optional<std::string> error;
    int unitExponent = 0;  // power of ten of the last retained digit
};

TShape Bad(const std::string& why) { return {why, 0}; }

bool AllZeros(const std::string& s) { return s.find_first_not_of('0') == std::string::npos; }

// A count outside 1 to 4 falls back to 1, so 0 and 5 to 7 ask for no padding.
int LeastExponentDigits(int digits) { return digits >= 1 && digits <= 4 ? digits : 1; }

// Exponent digits: at least `least` of them, zeros in front only as padding.
std::optional<std::string> CheckExponentDigits(const std::string& e, int least) {
    if (e.empty()) return "no exponent digits";
    if (static_cast<int>(e.size()) < least) return "too few exponent digits";
    // With a least of 2, "05" passes and "005" does not; a lone "0" passes with a least of 1.
    if (static_cast<int>(e.size()) > least && e.size() > 1 && e[0] == '0') return "a superfluous zero in the exponent";
    // The extended range needs no more than four digits, and the limit keeps std::stoi in the
    // callers from overflowing.
    if (e.size() > 4) return "an exponent beyond the extended range";
    return std::nullopt;
}

// "d[.ddd]E[-]x": one non-zero digit, further digits without trailing zeros.
// Returns the mantissa digit count, or nothing when the shape is wrong.
std::optional<int> ShortMantissa(TCursor& c, char separator) {
    // "1" counts 1, "1.25" counts 3 and "1.50" is refused. The cursor is left just behind the
    // mantissa, where the callers expect the E.
    const std::string first = c.Digits();
    if (first.size() != 1 || first[0] == '0') return std::nullopt;
    int count = 1;
    if (c.Eat(separator)) {
        const std::string rest = c.Digits();
        if (rest.empty() || rest.back() == '0') return std::nullopt;
        count += static_cast<int>(rest.size());
    }
    return count;
}

// One cursor follows the text, through the exponent form if it holds an E and through the plain
// form otherwise; the unit comes from the digits found. The precision is held to 2 to 18, so -3
// counts as 2 and 22 as 18.
TShape FixedShape(const std::string& out, long double v, int precision, int digits, char separator) {
    const int p = precision < 2 ? 2 : precision > 18 ? 18 : precision;
    const int d = digits;
    TCursor c(out);
    const bool minus = c.Eat('-');
    // The opposite case, a negative value without its minus, must wait until it is known whether
    // the digits are all zero.
    if (minus && !(v < 0)) return Bad("a minus sign on a value that is not negative");
    if (out.find('E') != std::string::npos) {
        const std::optional<int> count = ShortMantissa(c, separator);
        if (!count) return Bad("a malformed mantissa in the exponent form");
        if (*count > p) return Bad("more significant digits than the precision");
        if (!c.Eat('E') || c.Eat('+') || c.Eat('-')) return Bad("no unsigned exponent after E");
        const std::string e = c.Digits();
        if (auto why = CheckExponentDigits(e, LeastExponentDigits(d))) return Bad(*why);
        if (!c.AtEnd()) return Bad("characters after the exponent");
        const int x = std::stoi(e);
        // x + 1 is the number of integer digits. With precision 5, 1.2346E5 has six, so this form
        // is right, and the last retained digit stands for 10^(5 + 1 - 5) = 10.
        if (x + 1 <= p) return Bad("the exponent form for a value whose integer part fits the precision");
        if (v < 0 && !minus) return Bad("a negative value without its minus sign");
        return {std::nullopt, x + 1 - p};
    }
    const std::string integer = c.Digits();
    if (integer.empty()) return Bad("no integer digits");
    if (integer.size() > 1 && integer[0] == '0') return Bad("a zero in front of the integer part");
    if (integer != "0" && static_cast<int>(integer.size()) > p) return Bad("more integer digits than the precision");
    std::string fraction;
    if (d > 0) {
        if (!c.Eat(separator)) return Bad("no separator before the decimals");
        fraction = c.Digits();
        if (static_cast<int>(fraction.size()) != d) return Bad("not exactly `digits` decimals");
    }
    if (!c.AtEnd()) return Bad("characters after the number");
    const std::string all = integer + fraction;
    const bool nonzero = !AllZeros(all);
    if (minus && !nonzero) return Bad("a minus sign on a text that is zero");
    if (v < 0 && nonzero && !minus) return Bad("a negative value without its minus sign");
    // A small value may round to zero; the unit is then that of the last decimal, 0.001 for three
    // of them.
    if (!nonzero) return {std::nullopt, -d};
    const std::size_t lead = all.find_first_not_of('0');
    const std::size_t tail = all.find_last_not_of('0');
    // Zeros at either end are not counted, since they may only fill places: 123.500 has four
    // significant digits.
    if (static_cast<int>(tail - lead + 1) > p) return Bad("more significant digits than the precision");
    // e places the first non-zero digit: the count of integer digits, or minus the zeros after the
    // separator. From there e + d digits run to the last decimal, and at most p of them are
    // retained. With precision 4 and 3 decimals, 123.500 gives e = 3, k = 4 and a unit of 10^-1;
    // 0.012 gives e = -1, k = 2 and 10^-3.
    const int e = integer != "0" ? static_cast<int>(integer.size()) : -static_cast<int>(fraction.find_first_not_of('0'));
    const int k = e + d < p ? e + d : p;
    return {std::nullopt, e - k};
}

// Unlike the other two forms, this one keeps trailing zeros in the mantissa and demands a sign on
// the exponent. As p is at least 2, a separator is due even for the smallest precision.
TShape ExponentShape(const std::string& out, long double v, int precision, int digits, char separator) {
    const int p = precision < 2 ? 2 : precision > 18 ? 18 : precision;
    TCursor c(out);
    const bool minus = c.Eat('-');
    const std::string first = c.Digits();
    if (first.size() != 1) return Bad("not one digit before the separator");
    if (!c.Eat(separator)) return Bad("no separator after the first digit");
    const std::string rest = c.Digits();
    if (static_cast<int>(rest.size()) != p - 1) return Bad("not precision - 1 digits after the separator");
    if (!c.Eat('E')) return Bad("no E");
    const bool negativeExponent = c.Eat('-');
    if (!negativeExponent && !c.Eat('+')) return Bad("no sign after E");
    const std::string e = c.Digits();
    if (auto why = CheckExponentDigits(e, LeastExponentDigits(digits))) return Bad(*why);
    if (!c.AtEnd()) return Bad("characters after the exponent");
    const bool zero = AllZeros(first + rest);
    if (zero) {
        // Negative zero must lose its sign too, as it equals 0 and a minus is refused. With
        // precision 3, digits 2 and a point as separator, only 0.00E+00 passes.
        if (v != 0) return Bad("zero digits for a value that is not zero");
        if (minus || negativeExponent || !AllZeros(e)) return Bad("zero not written as 0.00...E+0");
        return {std::nullopt, 1 - p};
    }
    if (first[0] == '0') return Bad("a leading zero digit on a value that is not zero");
    if (minus != (v < 0)) return Bad("the minus sign does not match the value");
    const int x = negativeExponent ? -std::stoi(e) : std::stoi(e);
    // 1.23E+04 with precision 3 has its last digit at 10^(4 - 2), the hundreds.
    return {std::nullopt, x - (p - 1)};
}

TShape GeneralShape(const std::string& out, long double v, char separator) {
    constexpr int p = 15;
    // Zero of either sign must be a bare 0, so from here on the minus sign has to match the value.
    if (v == 0) return out == "0" ? TShape{} : Bad("zero not written as 0");
    TCursor c(out);
    const bool minus = c.Eat('-');
    if (minus != (v < 0)) return Bad("the minus sign does not match the value");
    if (out.find('E') != std::string::npos) {
        const std::optional<int> count = ShortMantissa(c, separator);
        if (!count) return Bad("a malformed mantissa in the exponent form");
        if (*count > p) return Bad("more than 15 significant digits");
        if (!c.Eat('E') || c.Eat('+')) return Bad("no E, or a plus sign after it");
        const bool negativeExponent = c.Eat('-');
        const std::string e = c.Digits();
        if (auto why = CheckExponentDigits(e, 1)) return Bad(*why);
        if (!c.AtEnd()) return Bad("characters after the exponent");
        const int x = negativeExponent ? -std::stoi(e) : std::stoi(e);
        // Exponents -4 to 14 belong to the plain form: they need at most three zeros after the
        // separator or 15 integer digits.
        if (x >= -4 && x <= 14) return Bad("the exponent form for a value of the plain range");
        return {std::nullopt, x + 1 - p};
    }
    const std::string integer = c.Digits();
    if (integer.empty()) return Bad("no integer digits");
    std::string fraction;
    const bool hasFraction = c.Eat(separator);
    if (hasFraction) {
        fraction = c.Digits();
        if (fraction.empty() || fraction.back() == '0') return Bad("an empty fraction or a trailing zero");
    }
    if (!c.AtEnd()) return Bad("characters after the number");
    if (integer == "0") {
        if (!hasFraction) return Bad("a non-zero value written as 0");
        // This finds a digit in any case, because a fraction ending in 0 was refused above.
        const std::size_t zeros = fraction.find_first_not_of('0');
        if (zeros > 3) return Bad("more than three zeros after the separator");
        if (fraction.size() - zeros > p) return Bad("more than 15 significant digits");
        // 0.00012 has three zeros, so its fifteenth significant digit would stand at 10^-18, even
        // though fewer are written.
        return {std::nullopt, -static_cast<int>(zeros) - p};
    }
    if (integer[0] == '0') return Bad("a zero in front of the integer part");
    if (integer.size() + fraction.size() > p) return Bad("more than 15 digits");
    return {std::nullopt, static_cast<int>(integer.size()) - p};
}

// 21 significant digits tell any two extended values apart, so the message pins down the value
// that failed; the abort is what the fuzzer records as a failure.
[[noreturn]] void Fail(const std::string& what, long double v, const char* notation, int precision, int digits,
                       const std::string& out) {
    std::fprintf(stderr, "%s(%.21Lg, %d, %d) = [%s]: %s\n", notation, v, precision, digits, out.c_str(), what.c_str());
    std::abort();
}

// The text read back lies within half a unit of its last retained digit of
// the value, allowing for the 18-digit first rounding and the read-back.
void CheckValue(const std::string& out, long double v, int unitExponent, char separator, const char* notation,
                int precision, int digits) {
    std::string plain = out;
    for (char& ch : plain) {
        if (ch == separator) ch = '.';
    }
    const long double back = std::strtold(plain.c_str(), nullptr);
    if (!std::isfinite(back)) return;  // rounded up past the largest extended value
    const long double big = std::fmax(std::fabs(v), std::fabs(back));
    // A unit of 10^-1 allows 0.05. The factor covers rounding in the power, the share of big
    // covers the two conversions, and the smallest denormal keeps the bound above zero where the
    // power underflows.
    const long double tolerance = 0.5L * std::pow(10.0L, static_cast<long double>(unitExponent)) * (1 + 1e-15L) +
                                  big * 1e-17L + std::numeric_limits<long double>::denorm_min();
    if (!(std::fabs(back - v) <= tolerance)) Fail("the text is not the value rounded", v, notation, precision, digits, out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A short input is padded with zero bytes and a long one is cut, so any size is usable.
    std::uint8_t b[14] = {};
    std::memcpy(b, data, size < sizeof b ? size : sizeof b);
    const long double v = MakeValue(b);
    const char separator = (b[13] & 1) ? ',' : '.';
    velmora::SetDecimalSeparator(separator);

    // There are 18 modes: 0 to 13 index FixedPairs, 14 is ExponentNotation(3, 2), 15 is
    // GeneralNotation, and 16 and 17 are the free choices. A byte of 34 gives 16.
    const int mode = b[10] % (FixedPairCount + 4);
    // The byte is promoted to int, so the result can go below zero: 0 gives -3 and 30 gives 1.
    const int freePrecision = b[11] % 26 - 3;
    std::string out;
    const char* notation;
    int precision = 0, digits = 0;
    TShape shape;
    if (mode < FixedPairCount || mode == FixedPairCount + 2) {
        notation = "FixedNotation";
        const bool free = mode == FixedPairCount + 2;
        // In free mode the index would be 16, past the end of the table, so the table is read only
        // when mode is below 14.
        precision = free ? freePrecision : FixedPairs[mode].precision;
        digits = free ? b[12] % 19 : FixedPairs[mode].digits;
        out = velmora::FixedNotation(v, precision, digits);
        if (std::isnan(v) || std::isinf(v)) {
            shape = out == (std::isnan(v) ? "NAN" : v < 0 ? "-INF" : "INF") ? TShape{} : Bad("wrong special text");
        } else {
            shape = FixedShape(out, v, precision, digits, separator);
        }
    } else if (mode == FixedPairCount || mode == FixedPairCount + 3) {
        notation = "ExponentNotation";
        const bool free = mode == FixedPairCount + 3;
        precision = free ? freePrecision : 3;
        digits = free ? b[12] % 8 : 2;
        out = velmora::ExponentNotation(v, precision, digits);
        if (std::isnan(v) || std::isinf(v)) {
            shape = out == (std::isnan(v) ? "NAN" : v < 0 ? "-INF" : "INF") ? TShape{} : Bad("wrong special text");
        } else {
            shape = ExponentShape(out, v, precision, digits, separator);
        }
    } else {
        notation = "GeneralNotation";
        out = velmora::GeneralNotation(v);
        if (std::isnan(v) || std::isinf(v)) {
            shape = out == (std::isnan(v) ? "NAN" : v < 0 ? "-INF" : "INF") ? TShape{} : Bad("wrong special text");
        } else {
            shape = GeneralShape(out, v, separator);
        }
    }
    // The shape comes first, because unitExponent means something only for a text that passed.
    // Infinities and NaNs were compared as whole texts and have no unit to check.
    if (shape.error) Fail(*shape.error, v, notation, precision, digits, out);
    if (std::isfinite(v)) CheckValue(out, v, shape.unitExponent, separator, notation, precision, digits);
    return 0;
}
