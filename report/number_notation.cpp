#include "number_notation.h"

#include <algorithm>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <type_traits>

#include "decimal_digits.h"
#include "fast_decimal_digits.h"
#include "decimal_separator.h"
#include "notation_append.h"
#include "report_errors.h"
#include "solver/fpu.h"
#include "solver/kernel.h"

namespace velmora {

namespace {

using DecimalDigits = TDecimalDigits;

// Keeps `keep` significant digits, rounding half away from zero on the digit
// after the last kept one, then drops trailing zeros. A carry out of the first
// digit leaves the single digit 1 and raises E by one.
void RoundTo(DecimalDigits& d, int keep) {
    if (d.count == 0) return;
    if (keep < 0) {
        d.count = 0;
        return;
    }
    if (keep < d.count) {
        const bool up = d.digit[keep] >= '5';
        d.count = keep;
        if (up) {
            int i = keep - 1;
            while (i >= 0 && d.digit[i] == '9') --i;
            if (i < 0) {
                d.digit[0] = '1';
                d.count = 1;
                ++d.exponent;
            } else {
                ++d.digit[i];
                d.count = i + 1;  // the nines after it became zeros
            }
        }
    }
    while (d.count > 0 && d.digit[d.count - 1] == '0') --d.count;
}

// Text for infinities and NaN, which every notation writes the same way.
template <class Number>
const char* SpecialText(const Number& number, const TExtendedBits& b) {
    // Zeros, denormals and normal numbers are told by their fields alone.
    const int biased = b.signExponent & 0x7FFF;
    if (biased != 0x7FFF && (biased == 0 || (b.significand >> 63) != 0)) return nullptr;
    const long double value = number.Value();
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    return nullptr;
}

int EffectivePrecision(int precision) { return std::clamp(precision, 2, kSignificantDigits); }

// Least number of exponent digits: `digits` itself up to 4, otherwise one.
int LeastExponentDigits(int digits) { return digits >= 1 && digits <= 4 ? digits : 1; }

// A text under construction in a caller's buffer of kMaxNotationSize
// characters; every notation fits well within it.
class Text {
public:
    explicit Text(char* buffer) : begin_(buffer), end_(buffer) {}
    void Put(char c) { *end_++ = c; }
    void PutTwo(const char* two) {
        std::memcpy(end_, two, 2);
        end_ += 2;
    }
    void PutZeros(int n) {
        for (int i = 0; i < n; ++i) Put('0');
    }
    void PutExponent(int value, int leastDigits, bool plusSign) {
        Put('E');
        if (value < 0) {
            Put('-');
            value = -value;
        } else if (plusSign) {
            Put('+');
        }
        if (value < 100 && leastDigits == 2) {
            PutTwo(fast_decimal::kPairs.c + 2 * value);
            return;
        }
        char digits[12];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        PutZeros(leastDigits - n);
        while (n > 0) Put(digits[--n]);
    }
    void PutText(const char* text) {
        while (*text != 0) Put(*text++);
    }
    char* End() const { return end_; }
    // PadFixed's blanks in front of a text of `size` characters: as many as
    // make it `width` long when it has 3 to width - 1 characters.
    void PutPadding(int size, int width) {
        if (size >= 3 && size < width) {
            const int blanks = width - size;
            if (blanks <= 8) {
                std::memset(end_, ' ', 8);  // one fixed-size store; the text overwrites the rest
            } else {
                std::memset(end_, ' ', static_cast<std::size_t>(blanks));
            }
            end_ += blanks;
        }
    }
    // Moves the characters from `start` on behind PadFixed's blanks.
    void PadFrom(char* start, int width) {
        const int size = static_cast<int>(end_ - start);
        if (size >= 3 && size < width) {
            std::memmove(start + (width - size), start, static_cast<std::size_t>(size));
            std::memset(start, ' ', static_cast<std::size_t>(width - size));
            end_ += width - size;
        }
    }
    // Takes the characters written directly up to `end`.
    void Advance(char* end) { end_ = end; }
    int Size() const { return static_cast<int>(end_ - begin_); }
    std::string Str() const { return std::string(begin_, end_); }

private:
    char* begin_;
    char* end_;
};

// Writes n > 0 right-aligned so that it ends at `end`, with at least
// `least` digits (leading zeros); returns where the digits begin.
char* PutDigitsBackwards(char* end, std::uint64_t n, int least) {
    char* q = end;
    while (n >= 100) {
        q -= 2;
        std::memcpy(q, fast_decimal::kPairs.c + 2 * (n % 100), 2);
        n /= 100;
    }
    if (n >= 10) {
        q -= 2;
        std::memcpy(q, fast_decimal::kPairs.c + 2 * n, 2);
    } else if (n > 0) {
        *--q = static_cast<char>('0' + n);
    }
    while (end - q < least) *--q = '0';
    return q;
}

// Sign, first digit, and the remaining digits after the separator if any,
// followed by "E" and E-1 without a plus sign.
void PutShortExponentForm(Text& out, const DecimalDigits& d, int leastExponentDigits, char separator) {
    if (d.negative) out.Put('-');
    out.Put(d.digit[0]);
    if (d.count > 1) {
        out.Put(separator);
        for (int i = 1; i < d.count; ++i) out.Put(d.digit[i]);
    }
    out.PutExponent(d.exponent - 1, leastExponentDigits, false);
}

// Restores the floating-point exception flags on leaving, so that reading a
// number leaves no overflow or invalid flag for the solver's checks to find.
class PreservedExceptionFlags {
public:
    PreservedExceptionFlags() { std::fegetexceptflag(&saved_, FE_ALL_EXCEPT); }
    ~PreservedExceptionFlags() { std::fesetexceptflag(&saved_, FE_ALL_EXCEPT); }
    PreservedExceptionFlags(const PreservedExceptionFlags&) = delete;
    PreservedExceptionFlags& operator=(const PreservedExceptionFlags&) = delete;

private:
    std::fexcept_t saved_;
};

// 10^0 to 10^27: all exactly representable (5^27 < 2^64), so one
// multiplication or division by them is correctly rounded.
constexpr long double kExactPowersOfTen[] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
constexpr int kLargestExactPower = 27;
constexpr int kLargestFinitePower = 4932;

// 10^n rounded to nearest, for 28 <= n <= 4932.
long double LargePowerOfTen(int n) {
    char text[8] = {'1', 'e'};
    const auto end = std::to_chars(text + 2, text + sizeof text, n).ptr;
    long double power = 0;
    std::from_chars(text, end, power);
    return power;
}

// whole * 10^power in extended precision. May give infinity or zero.
long double ScaleByPowerOfTen(long double whole, long long power) {
    if (power >= 0) {
        if (power <= kLargestExactPower) return whole * kExactPowersOfTen[power];
        if (power > kLargestFinitePower) return std::numeric_limits<long double>::infinity();
        return whole * LargePowerOfTen(static_cast<int>(power));
    }
    unsigned long long n = -static_cast<unsigned long long>(power);
    if (n <= kLargestExactPower) return whole / kExactPowersOfTen[n];
    // Divisors beyond the extended range are applied in steps; the quotient
    // reaches zero after a few of them.
    while (n > kLargestFinitePower && whole != 0) {
        whole /= LargePowerOfTen(kLargestFinitePower);
        n -= kLargestFinitePower;
    }
    if (whole == 0) return whole;
    if (n <= kLargestExactPower) return whole / kExactPowersOfTen[n];
    return whole / LargePowerOfTen(static_cast<int>(n));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reading of an exponent stops once it reaches this value.
constexpr int kExponentReadLimit = 500;

// A value to convert, as an extended number or a double, with the fields of
// its extended format. A double's fields come from its own bits, so the
// conversion needs no extended arithmetic unless it falls back.
struct TExtendedNumber {
    const long double& v;  // a reference: copying an extended value costs x87 loads and stores
    TExtendedBits Bits() const { return ExtendedBits(v); }
    long double Value() const { return v; }
};
struct TDoubleNumber {
    double v;
    TExtendedBits Bits() const { return DoubleExtendedBits(v); }
    long double Value() const { return v; }
};

// Where the 18 digits of a finite value come from: the fast conversion
// with the exact one behind it, or the exact one alone.
// Each gives the digits a notation keeps: the 18 digits rounded by
// RoundTo(keep(E)).
struct TFastDigits {
    template <class Number, class Keep>
    static DecimalDigits Rounded(const Number& number, const TExtendedBits& b, Keep keep) {
        DecimalDigits d;
        const bool negative = (b.signExponent >> 15) != 0;
        if ((b.signExponent & 0x7FFF) == 0 && b.significand == 0) {
            d.negative = negative;  // a zero of either sign
            return d;
        }
        std::uint64_t digits;
        int exponent;
        if (fast_decimal::Scaled(b.significand, b.signExponent, digits, exponent)) {
            fast_decimal::Round(digits, exponent, negative, keep(exponent), d);
            return d;
        }
        ExactDecimalDigits(number.Value(), d);
        RoundTo(d, keep(d.exponent));
        return d;
    }
};
struct TExactDigits {
    template <class Number, class Keep>
    static DecimalDigits Rounded(const Number& number, const TExtendedBits&, Keep keep) {
        DecimalDigits d;
        ExactDecimalDigits(number.Value(), d);
        RoundTo(d, keep(d.exponent));
        return d;
    }
};

// The fixed-point text of n * 10^-decimals (n <= 10^18), with a minus sign
// in front when `negative` and n > 0, and PadFixed's blanks (padWidth > 0)
// in front of it all. The length is known before anything is written, so
// every character goes straight to its place.
[[gnu::always_inline]] inline void PutScaledFixed(Text& out, std::uint64_t n, bool negative, int decimals,
                                                  char separator, int padWidth) {
    const int pointAndDecimals = decimals > 0 ? decimals + 1 : 0;
    if (n == 0) {
        out.PutPadding(1 + pointAndDecimals, padWidth);
        out.Put('0');
        if (decimals > 0) {
            out.Put(separator);
            out.PutZeros(decimals);
        }
        return;
    }
    std::uint64_t whole = n;
    std::uint64_t fraction = 0;
    if (decimals > 0) {
        whole = static_cast<std::uint64_t>((static_cast<unsigned __int128>(n) * fast_decimal::kTens.multiplier[decimals]) >>
                                           fast_decimal::kTens.shift[decimals]);
        fraction = n - whole * fast_decimal::kTens.power[decimals];
    }
    int wholeDigits = 1;
    while (wholeDigits < 19 && whole >= fast_decimal::kTens.power[wholeDigits]) ++wholeDigits;
    out.PutPadding((negative ? 1 : 0) + wholeDigits + pointAndDecimals, padWidth);
    // Written from the last digit back: the decimals, the separator, the
    // whole part.
    if (negative) out.Put('-');
    char* const start = out.End();
    char* const end = start + wholeDigits + pointAndDecimals;
    if (decimals > 0) {
        PutDigitsBackwards(end, fraction, decimals);
        end[-decimals - 1] = separator;
    }
    PutDigitsBackwards(start + wholeDigits, whole, 1);
    out.Advance(end);
}

// Fixed-point text from the 18 digits of a nonzero finite value, done on
// the integer of the kept digits: n = kept * 10^(E + decimals - keep) is the
// rounded value times 10^decimals. Needs p + decimals <= 18, so that n <=
// 10^18 is below 2^62 and divides exactly by kTens. False, writing nothing,
// where the carry lifts the integer part beyond p digits (the exponent form,
// left to the general code).
[[gnu::always_inline]] inline bool FastFixedInto(Text& out, std::uint64_t digits, int exponent, bool negative, int p,
                                                 int decimals, char separator, int padWidth) {
    const int keep = std::min(exponent + decimals, p);
    const std::uint64_t kept = keep < 0 ? 0 : fast_decimal::KeptDigits(digits, keep);
    if (kept != 0 && exponent + (kept == fast_decimal::kTens.power[keep] ? 1 : 0) > p) return false;
    const std::uint64_t n = kept == 0 ? 0 : kept * fast_decimal::kTens.power[exponent + decimals - keep];
    PutScaledFixed(out, n, negative, decimals, separator, padWidth);
    return true;
}

// The fixed-point notation with p <= 9 as n = round(|v| * 10^decimals),
// straight from the binary value. The notation's result is
// floor(r * 10^decimals + 1/2) for r, |v| rounded to 18 digits, as long as
// the whole part of x = |v| * 10^decimals stays below 10^p - 1: then r <
// 10^(p - decimals), and the kept digits are E + decimals, none dropped for
// p, and no carry reaches the exponent form. r * 10^decimals lies
// within 0.5 * 10^(p - 18) <= 0.5e-9 of x, which is computed exactly as
// whole + fraction; unless the fraction is within 2^-30 of one half,
// floor(r * 10^decimals + 1/2) is then whole + (fraction >= 1/2). False
// where it cannot decide so.
[[gnu::always_inline]] inline bool BinaryFixed(const TExtendedBits& b, int p, int decimals, std::uint64_t& n) {
    using u128 = unsigned __int128;
    const int biased = b.signExponent & 0x7FFF;
    if (biased == 0 && b.significand == 0) {  // a zero of either sign
        n = 0;
        return true;
    }
    if (biased == 0 || biased == 0x7FFF || (b.significand >> 63) == 0) return false;
    // |v| = significand * 2^-shift; from shift <= 0 on |v| >= 2^63.
    const int shift = 16383 + 63 - biased;
    if (shift <= 0) return false;
    if (shift >= 128) {  // x < 2^94 * 2^-128: nowhere near one half
        n = 0;
        return true;
    }
    const u128 product = static_cast<u128>(b.significand) * fast_decimal::kTens.power[decimals];  // < 2^94
    const u128 whole = product >> shift;
    if (whole >= fast_decimal::kTens.power[p] - 1) return false;  // n might reach 10^p
    // The fraction in units of 2^-64, truncated.
    const std::uint64_t fraction = static_cast<std::uint64_t>((product << (128 - shift)) >> 64);
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
    constexpr std::uint64_t kBand = std::uint64_t{1} << 34;  // 2^-30, above 0.5e-9
    if (fraction - (kHalf - kBand) <= 2 * kBand) return false;
    n = static_cast<std::uint64_t>(whole) + (fraction >= kHalf ? 1 : 0);
    return true;
}

template <class Source, class Number>
void FixedTextInto(Text& out, const Number& value, int p, int decimals, int digits, char separator,
                   const TExtendedBits& bits);

// FixedNotation into `out`; with padWidth > 0, PadFixed(padWidth, digits)
// of the value instead.
template <class Source, class Number>
void FixedInto(Text& out, const Number& value, int precision, int digits, char separator, int padWidth = 0) {
    const TExtendedBits bits = value.Bits();
    char* const start = out.End();
    if (const char* special = SpecialText(value, bits)) {
        out.PutText(special);
        out.PadFrom(start, padWidth);
        return;
    }
    const int p = EffectivePrecision(precision);
    const int decimals = std::clamp(digits, 0, kSignificantDigits);
    if constexpr (std::is_same_v<Source, TFastDigits>) {
        std::uint64_t n;
        if (p <= 9 && decimals <= 9 && BinaryFixed(bits, p, decimals, n)) {
            PutScaledFixed(out, n, (bits.signExponent >> 15) != 0, decimals, separator, padWidth);
            return;
        }
        std::uint64_t scaled;
        int exponent;
        if (p + decimals <= 18 && fast_decimal::Scaled(bits.significand, bits.signExponent, scaled, exponent) &&
            FastFixedInto(out, scaled, exponent, (bits.signExponent >> 15) != 0, p, decimals, separator, padWidth)) {
            return;
        }
    }
    FixedTextInto<Source>(out, value, p, decimals, digits, separator, bits);
    out.PadFrom(start, padWidth);
}

// The fixed-point text from the digits that `Source` gives.
template <class Source, class Number>
void FixedTextInto(Text& out, const Number& value, int p, int decimals, int digits, char separator,
                   const TExtendedBits& bits) {
    DecimalDigits d = Source::Rounded(value, bits, [&](int e) { return std::min(e + decimals, p); });

    if (d.count == 0) {
        out.Put('0');
        if (decimals > 0) {
            out.Put(separator);
            out.PutZeros(decimals);
        }
        return;
    }
    if (d.exponent > p) {
        PutShortExponentForm(out, d, LeastExponentDigits(digits), separator);
        return;
    }

    if (d.negative) out.Put('-');
    if (d.exponent <= 0) {
        out.Put('0');
    } else {
        for (int i = 0; i < d.exponent; ++i) out.Put(i < d.count ? d.digit[i] : '0');
    }
    if (decimals > 0) {
        out.Put(separator);
        int written = 0;
        if (d.exponent < 0) {
            written = std::min(-d.exponent, decimals);
            out.PutZeros(written);
        }
        for (int i = std::max(d.exponent, 0); i < d.count && written < decimals; ++i, ++written) {
            out.Put(d.digit[i]);
        }
        out.PutZeros(decimals - written);
    }
    return;
}

template <class Source>
std::string Fixed(long double value, int precision, int digits) {
    char buffer[kMaxNotationSize];
    Text out(buffer);
    FixedInto<Source>(out, TExtendedNumber{value}, precision, digits, DecimalSeparator());
    return out.Str();
}

template <class Source, class Number>
void ExponentInto(Text& out, const Number& value, int precision, int digits, char separator) {
    const TExtendedBits bits = value.Bits();
    if (const char* special = SpecialText(value, bits)) {
        out.PutText(special);
        return;
    }
    const int p = EffectivePrecision(precision);
    if constexpr (std::is_same_v<Source, TFastDigits>) {
        // A nonzero value keeps exactly p digits: the integer of the kept
        // digits, 10^(p-1) <= kept < 10^p once a carry has raised E.
        std::uint64_t scaled;
        int exponent;
        if (fast_decimal::Scaled(bits.significand, bits.signExponent, scaled, exponent)) {
            std::uint64_t kept = fast_decimal::KeptDigits(scaled, p);
            if (kept == fast_decimal::kTens.power[p]) {
                kept = fast_decimal::kTens.power[p - 1];
                ++exponent;
            }
            char text[24];
            char* const end = text + sizeof text;
            const char* first = PutDigitsBackwards(end, kept, p);
            if ((bits.signExponent >> 15) != 0) out.Put('-');
            out.Put(*first++);
            out.Put(separator);
            while (first != end) out.Put(*first++);
            out.PutExponent(exponent - 1, LeastExponentDigits(digits), true);
            return;
        }
    }

    DecimalDigits d = Source::Rounded(value, bits, [&](int) { return p; });

    if (d.negative && d.count > 0) out.Put('-');
    out.Put(d.count > 0 ? d.digit[0] : '0');
    out.Put(separator);
    for (int i = 1; i < p; ++i) out.Put(i < d.count ? d.digit[i] : '0');
    out.PutExponent(d.count > 0 ? d.exponent - 1 : 0, LeastExponentDigits(digits), true);
    return;
}

template <class Source>
std::string Exponent(long double value, int precision, int digits) {
    char buffer[kMaxNotationSize];
    Text out(buffer);
    ExponentInto<Source>(out, TExtendedNumber{value}, precision, digits, DecimalSeparator());
    return out.Str();
}

template <class Source>
std::string General(long double value) {
    const TExtendedBits bits = ExtendedBits(value);
    if (const char* special = SpecialText(TExtendedNumber{value}, bits)) return special;
    constexpr int kGeneralPrecision = 15;
    const char separator = DecimalSeparator();

    DecimalDigits d = Source::Rounded(TExtendedNumber{value}, bits, [&](int) { return kGeneralPrecision; });
    if (d.count == 0) return "0";

    char buffer[kMaxNotationSize];
    Text out(buffer);
    if (d.exponent > kGeneralPrecision || d.exponent < -3) {
        PutShortExponentForm(out, d, 1, separator);
        return out.Str();
    }
    if (d.negative) out.Put('-');
    if (d.exponent >= 1) {
        for (int i = 0; i < d.exponent; ++i) out.Put(i < d.count ? d.digit[i] : '0');
        if (d.count > d.exponent) {
            out.Put(separator);
            for (int i = d.exponent; i < d.count; ++i) out.Put(d.digit[i]);
        }
    } else {
        out.Put('0');
        out.Put(separator);
        out.PutZeros(-d.exponent);
        for (int i = 0; i < d.count; ++i) out.Put(d.digit[i]);
    }
    return out.Str();
}

}  // namespace

namespace {
// The general kernel takes every value's digits from the exact conversion.
bool ExactDigitsOnly() { return ActiveKernel() == TKernel::General; }
}  // namespace

std::string FixedNotation(long double value, int precision, int digits) {
    const fpu::TFloatingPointGuard fpGuard;
    if (ExactDigitsOnly()) return Fixed<TExactDigits>(value, precision, digits);
    return Fixed<TFastDigits>(value, precision, digits);
}
std::string ExponentNotation(long double value, int precision, int digits) {
    const fpu::TFloatingPointGuard fpGuard;
    if (ExactDigitsOnly()) return Exponent<TExactDigits>(value, precision, digits);
    return Exponent<TFastDigits>(value, precision, digits);
}
std::string GeneralNotation(long double value) {
    const fpu::TFloatingPointGuard fpGuard;
    if (ExactDigitsOnly()) return General<TExactDigits>(value);
    return General<TFastDigits>(value);
}

std::string FixedNotationExact(long double value, int precision, int digits) {
    return Fixed<TExactDigits>(value, precision, digits);
}
std::string ExponentNotationExact(long double value, int precision, int digits) {
    return Exponent<TExactDigits>(value, precision, digits);
}
std::string GeneralNotationExact(long double value) { return General<TExactDigits>(value); }

namespace {

template <class Number>
char* PutFixed(char* out, const Number& value, int precision, int digits, char separator, int padWidth = 0) {
    Text text(out);
    if (ExactDigitsOnly()) {
        FixedInto<TExactDigits>(text, value, precision, digits, separator, padWidth);
    } else {
        FixedInto<TFastDigits>(text, value, precision, digits, separator, padWidth);
    }
    return text.End();
}

template <class Number>
char* PutExponent(char* out, const Number& value, int precision, int digits, char separator) {
    Text text(out);
    if (ExactDigitsOnly()) {
        ExponentInto<TExactDigits>(text, value, precision, digits, separator);
    } else {
        ExponentInto<TFastDigits>(text, value, precision, digits, separator);
    }
    return text.End();
}

}  // namespace

char* PutFixedNotation(char* out, long double value, int precision, int digits, char separator) {
    return PutFixed(out, TExtendedNumber{value}, precision, digits, separator);
}

char* PutExponentNotation(char* out, long double value, int precision, int digits, char separator) {
    return PutExponent(out, TExtendedNumber{value}, precision, digits, separator);
}
char* PutExponentNotation(char* out, double value, int precision, int digits, char separator) {
    return PutExponent(out, TDoubleNumber{value}, precision, digits, separator);
}

namespace {

// The report's fixed-point fields of a double straight from its binary
// value, without the general notation's set-up: the same text as PutFixed,
// which takes what this declines.
char* PutFixedOfDouble(char* out, double value, int precision, int digits, char separator, int padWidth) {
    const int p = EffectivePrecision(precision);
    if (p <= 9 && digits >= 0 && digits <= 9 && !ExactDigitsOnly()) {
        const TExtendedBits bits = DoubleExtendedBits(value);
        std::uint64_t n;
        if (BinaryFixed(bits, p, digits, n)) {
            Text text(out);
            PutScaledFixed(text, n, (bits.signExponent >> 15) != 0, digits, separator, padWidth);
            return text.End();
        }
    }
    return PutFixed(out, TDoubleNumber{value}, precision, digits, separator, padWidth);
}

}  // namespace

char* PutFixedNotation(char* out, double value, int precision, int digits, char separator) {
    return PutFixedOfDouble(out, value, precision, digits, separator, 0);
}
char* PutPadFixed(char* out, std::uint8_t width, std::uint8_t digits, double value, char separator) {
    return PutFixedOfDouble(out, value, width, digits, separator, width);
}

namespace {

template <class Put>
void AppendVia(std::string& out, Put put) {
    char buffer[kMaxNotationSize];
    const char* const end = put(buffer);
    out.append(buffer, static_cast<std::size_t>(end - buffer));
}

}  // namespace

void AppendFixedNotation(std::string& out, long double value, int precision, int digits) {
    AppendVia(out, [&](char* b) { return PutFixedNotation(b, value, precision, digits, DecimalSeparator()); });
}
void AppendFixedNotation(std::string& out, double value, int precision, int digits) {
    AppendVia(out, [&](char* b) { return PutFixedNotation(b, value, precision, digits, DecimalSeparator()); });
}
void AppendExponentNotation(std::string& out, long double value, int precision, int digits) {
    AppendVia(out, [&](char* b) { return PutExponentNotation(b, value, precision, digits, DecimalSeparator()); });
}
void AppendExponentNotation(std::string& out, double value, int precision, int digits) {
    AppendVia(out, [&](char* b) { return PutExponentNotation(b, value, precision, digits, DecimalSeparator()); });
}
void AppendPadFixed(std::string& out, std::uint8_t width, std::uint8_t digits, double value) {
    char buffer[kMaxNotationSize + 256];  // room for any width
    out.append(buffer, static_cast<std::size_t>(PutPadFixed(buffer, width, digits, value, DecimalSeparator()) - buffer));
}

long double ParseDecimal(const std::string& text) {
    const fpu::TFloatingPointGuard fpGuard;
    const char separator = DecimalSeparator();
    const std::size_t size = text.size();
    std::size_t i = 0;

    while (i < size && text[i] == ' ') ++i;

    bool negative = false;
    if (i < size && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    PreservedExceptionFlags flags;
    long double whole = 0;
    long long decimals = 0;
    bool mantissaSeen = false;
    for (; i < size && IsDigit(text[i]); ++i) {
        whole = whole * 10 + (text[i] - '0');
        mantissaSeen = true;
    }
    if (i < size && text[i] == separator) {
        ++i;
        mantissaSeen = true;
        for (; i < size && IsDigit(text[i]); ++i) {
            whole = whole * 10 + (text[i] - '0');
            ++decimals;
        }
    }
    if (!mantissaSeen) throw EConvertError(text);

    int exponent = 0;
    if (i < size && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < size && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        for (; i < size && IsDigit(text[i]) && exponent < kExponentReadLimit; ++i) {
            exponent = exponent * 10 + (text[i] - '0');
        }
        if (negativeExponent) exponent = -exponent;
    }

    while (i < size && text[i] == ' ') ++i;
    if (i != size) throw EConvertError(text);

    // A whole number too long for the extended range is already beyond it.
    if (std::isinf(whole)) throw EConvertError(text);
    long double result = whole == 0 ? whole : ScaleByPowerOfTen(whole, exponent - decimals);
    if (std::isinf(result)) throw EConvertError(text);
    return negative ? -result : result;
}

}  // namespace velmora
