#pragma once
// The 18 significant decimal digits of an extended value, rounded to
// nearest, from which every number notation is built; and the notations
// computed with the exact conversion alone, for comparison and measurement.
#include <cstdint>
#include <cstring>
#include <string>

namespace velmora {

inline constexpr int kSignificantDigits = 18;

struct TDecimalDigits {
    bool negative = false;
    int exponent = 0;  // E: 10^(E-1) <= |v| < 10^E, judged on the 18 digits
    int count = 0;     // digits held in `digit`; 0 for a zero value
    char digit[kSignificantDigits] = {};  // '0'..'9', most significant first
};

// Exact conversion by the standard library (std::to_chars). Any finite value.
void ExactDecimalDigits(long double value, TDecimalDigits& d);

// The same digits from the 64-bit significand with 128-bit integer
// arithmetic. Returns false, leaving `d` undefined, where it cannot decide
// (the scaled value too close to a rounding midpoint, zero, denormals,
// infinities, NaN, magnitudes far outside the double range).
bool FastDecimalDigits(long double value, TDecimalDigits& d);

// The fields of the x87 extended format: a 64-bit significand with an
// explicit leading bit, then the sign and a 15-bit biased exponent.
struct TExtendedBits {
    std::uint64_t significand;
    std::uint16_t signExponent;
};
inline TExtendedBits ExtendedBits(const long double& value) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof value);
    TExtendedBits b;
    std::memcpy(&b.significand, bytes, 8);
    std::memcpy(&b.signExponent, bytes + 8, 2);
    return b;
}
// The fields of a double widened to the extended format, from its bits.
inline TExtendedBits DoubleExtendedBits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const std::uint16_t sign = static_cast<std::uint16_t>((bits >> 63) << 15);
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (exponent == 0x7FF) {  // infinity or NaN
        return {(std::uint64_t{1} << 63) | (fraction << 11), static_cast<std::uint16_t>(sign | 0x7FFF)};
    }
    if (exponent == 0) {
        if (fraction == 0) return {0, sign};
        // A subnormal double is a normal extended number.
        const int shift = __builtin_clzll(fraction);
        return {fraction << shift, static_cast<std::uint16_t>(sign | (16383 - 1074 + 63 - shift))};
    }
    return {(std::uint64_t{1} << 63) | (fraction << 11), static_cast<std::uint16_t>(sign | (exponent - 1023 + 16383))};
}

// FastDecimalDigits of the value with these fields.
bool FastDecimalDigits(std::uint64_t significand, std::uint16_t signExponent, TDecimalDigits& d);

// FixedNotation, ExponentNotation and GeneralNotation take every value's
// digits from ExactDecimalDigits under the general kernel (solver/kernel.h),
// from the fast conversion under the others; the texts are the same.

// FixedNotation, ExponentNotation and GeneralNotation with every value's
// digits taken from ExactDecimalDigits.
std::string FixedNotationExact(long double value, int precision, int digits);
std::string ExponentNotationExact(long double value, int precision, int digits);
std::string GeneralNotationExact(long double value);

}  // namespace velmora
