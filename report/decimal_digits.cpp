/*
 * Produces 18 rounded significant digits and a decimal exponent in two ways: by parsing the
 * standard library's scientific text, or by passing the raw significand and exponent bits to
 * integer arithmetic that may decline.
 */
#include "decimal_digits.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "fast_decimal_digits.h"

namespace velmora {

void ExactDecimalDigits(long double value, TDecimalDigits& d) {
    d = TDecimalDigits{};
    d.negative = std::signbit(value);
    // The sign is already stored, so negative zero stays negative with no digits.
    if (value == 0) return;

    // "d.ddddddddddddddddde+x": one digit, 17 more, then the exponent.
    char text[48];
    const auto end = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific,
                                   kSignificantDigits - 1)
                         .ptr;
    const char* p = text;
    // Digits are collected up to the 'e' whatever the radix character is.
    while (*p != 'e') {
        if (*p >= '0' && *p <= '9') d.digit[d.count++] = *p;
        ++p;
    }
    ++p;
    const bool negativeExponent = *p == '-';
    ++p;
    int exponent = 0;
    for (; p != end; ++p) exponent = exponent * 10 + (*p - '0');
    // The text has one digit before the point, the stored form none: 1500 prints as 1.5...e+03 and
    // gives 4.
    d.exponent = (negativeExponent ? -exponent : exponent) + 1;
}

bool FastDecimalDigits(long double value, TDecimalDigits& d) {
    const TExtendedBits b = ExtendedBits(value);
    return FastDecimalDigits(b.significand, b.signExponent, d);
}

bool FastDecimalDigits(std::uint64_t m, std::uint16_t signExponent, TDecimalDigits& d) {
    return fast_decimal::Digits(m, signExponent, d);
}

}  // namespace velmora
