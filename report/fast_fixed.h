#pragma once
// The fast paths of the fixed-point notation: the text of a scaled integer,
// the fixed text from the fast 18 digits, and fields of up to nine
// significant digits rounded straight from the binary value. Each declines
// (returns false) where it cannot vouch for the text; the general code of
// number_notation.cpp then writes it.
//
// Validation: tests/report/decimal_digits_test.cpp compares every notation
// and parameter pair in use with the exact conversion near every halfway
// point and over a million values; the golden reports and report_bytes_test
// compare whole reports with the plain way; the fuzz target `notations`
// checks shape and value for any extended value. Removal: under
// VELMORA_KERNEL=general none of it runs; to delete it, make PutFixed and
// PutFixedOfDouble in number_notation.cpp take the exact digits alone,
// remove this file, and keep of fast_decimal_digits.h only the digit-pair
// table that notation_text.h writes with.
#include <algorithm>
#include <cstdint>

#include "decimal_digits.h"
#include "fast_decimal_digits.h"
#include "notation_text.h"

namespace velmora::notation {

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

}  // namespace velmora::notation
