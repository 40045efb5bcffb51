#include "number_notation.h"

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <limits>

#include "decimal_digits.h"
#include "fast_decimal_digits.h"
#include "decimal_separator.h"
#include "notation_append.h"
#include "report_errors.h"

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

// A fixed-capacity text under construction; every notation fits well within
// it, so formatting allocates nothing beyond the returned string.
class Text {
public:
    void Put(char c) { buffer_[size_++] = c; }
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
    std::string Str() const { return std::string(buffer_, size_); }
    const char* Data() const { return buffer_; }
    int Size() const { return size_; }

private:
    char buffer_[80];
    int size_ = 0;
};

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

template <class Source, class Number>
void FixedInto(Text& out, const Number& value, int precision, int digits) {
    const TExtendedBits bits = value.Bits();
    if (const char* special = SpecialText(value, bits)) {
        out.PutText(special);
        return;
    }
    const int p = EffectivePrecision(precision);
    const int decimals = std::clamp(digits, 0, kSignificantDigits);
    const char separator = DecimalSeparator();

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
    Text out;
    FixedInto<Source>(out, TExtendedNumber{value}, precision, digits);
    return out.Str();
}

template <class Source, class Number>
void ExponentInto(Text& out, const Number& value, int precision, int digits) {
    const TExtendedBits bits = value.Bits();
    if (const char* special = SpecialText(value, bits)) {
        out.PutText(special);
        return;
    }
    const int p = EffectivePrecision(precision);
    const char separator = DecimalSeparator();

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
    Text out;
    ExponentInto<Source>(out, TExtendedNumber{value}, precision, digits);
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

    Text out;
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
std::atomic<bool> exactDigitsOnly{false};
}  // namespace

void SetExactDigitsOnly(bool exactOnly) { exactDigitsOnly.store(exactOnly, std::memory_order_relaxed); }

std::string FixedNotation(long double value, int precision, int digits) {
    if (exactDigitsOnly.load(std::memory_order_relaxed)) return Fixed<TExactDigits>(value, precision, digits);
    return Fixed<TFastDigits>(value, precision, digits);
}
std::string ExponentNotation(long double value, int precision, int digits) {
    if (exactDigitsOnly.load(std::memory_order_relaxed)) return Exponent<TExactDigits>(value, precision, digits);
    return Exponent<TFastDigits>(value, precision, digits);
}
std::string GeneralNotation(long double value) {
    if (exactDigitsOnly.load(std::memory_order_relaxed)) return General<TExactDigits>(value);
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
void AppendFixed(std::string& out, const Number& value, int precision, int digits) {
    Text text;
    if (exactDigitsOnly.load(std::memory_order_relaxed)) {
        FixedInto<TExactDigits>(text, value, precision, digits);
    } else {
        FixedInto<TFastDigits>(text, value, precision, digits);
    }
    out.append(text.Data(), static_cast<std::size_t>(text.Size()));
}

template <class Number>
void AppendExponent(std::string& out, const Number& value, int precision, int digits) {
    Text text;
    if (exactDigitsOnly.load(std::memory_order_relaxed)) {
        ExponentInto<TExactDigits>(text, value, precision, digits);
    } else {
        ExponentInto<TFastDigits>(text, value, precision, digits);
    }
    out.append(text.Data(), static_cast<std::size_t>(text.Size()));
}

}  // namespace

void AppendFixedNotation(std::string& out, long double value, int precision, int digits) {
    AppendFixed(out, TExtendedNumber{value}, precision, digits);
}
void AppendFixedNotation(std::string& out, double value, int precision, int digits) {
    AppendFixed(out, TDoubleNumber{value}, precision, digits);
}
void AppendExponentNotation(std::string& out, long double value, int precision, int digits) {
    AppendExponent(out, TExtendedNumber{value}, precision, digits);
}
void AppendExponentNotation(std::string& out, double value, int precision, int digits) {
    AppendExponent(out, TDoubleNumber{value}, precision, digits);
}

void AppendPadFixed(std::string& out, std::uint8_t width, std::uint8_t digits, double value) {
    Text text;
    if (exactDigitsOnly.load(std::memory_order_relaxed)) {
        FixedInto<TExactDigits>(text, TDoubleNumber{value}, width, digits);
    } else {
        FixedInto<TFastDigits>(text, TDoubleNumber{value}, width, digits);
    }
    // Blanks in front of a text of 3 to width - 1 characters, as PadFixed.
    if (text.Size() >= 3 && text.Size() < width) out.append(width - static_cast<std::size_t>(text.Size()), ' ');
    out.append(text.Data(), static_cast<std::size_t>(text.Size()));
}

long double ParseDecimal(const std::string& text) {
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
