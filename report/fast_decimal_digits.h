#pragma once
// The fast decimal conversion itself, inline so that the notations compile
// it into their own code. Used by decimal_digits.cpp and the notations
// (number_notation.cpp, fast_fixed.h, notation_text.h) only; the interface
// is decimal_digits.h. Validated and removed as fast_fixed.h says.
#include <cstdint>
#include <cstring>

#include "decimal_digits.h"

namespace velmora::fast_decimal {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

// Powers 10^k = m * 2^e (approximately) with 2^127 <= m < 2^128, truncated,
// for the k the fast conversion uses. Built by exact multiplication or long
// division by ten from the previous power, each step truncating below the
// last bit, so each entry is low by less than 2^-118 of itself.
constexpr int kMinPower = -340;
constexpr int kMaxPower = 350;

struct TPower {
    u128 m;
    int e;
};

// floor(t * log10(2)), close enough for |t| <= 1650; the caller corrects it.
constexpr int FloorLog10Pow2(int t) { return (t * 78913) >> 18; }

// Binary exponents t (2^t <= |v| < 2^(t+1)) the fast conversion accepts.
constexpr int kMaxBinade = 1100;

struct TPowerTable {
    TPower p[kMaxPower - kMinPower + 1];
    // For each binade t: the significand from which |v| reaches the next
    // power of ten 10^(FloorLog10Pow2(t) + 1), so that the decimal exponent
    // comes out right first time (a wrong guess is still caught and mended).
    std::uint64_t decadeStart[2 * kMaxBinade + 1];
    constexpr TPowerTable() : p(), decadeStart() {
        const u128 top = static_cast<u128>(1) << 127;
        TPower one{top, -127};
        p[-kMinPower] = one;
        TPower up = one;
        for (int k = 1; k <= kMaxPower; ++k) {
            // up * 10 as 192 bits (hi:lo), shifted back to 128 bits.
            const u128 lo10 = static_cast<u128>(static_cast<u64>(up.m)) * 10;
            const u128 hi10 = static_cast<u128>(static_cast<u64>(up.m >> 64)) * 10 + (lo10 >> 64);
            int s = 0;
            while ((hi10 >> (64 + s)) != 0) ++s;
            up.m = (hi10 << (64 - s)) | (static_cast<u64>(lo10) >> s);
            up.e += s;
            p[k - kMinPower] = up;
        }
        TPower down = one;
        for (int k = -1; k >= kMinPower; --k) {
            // down / 10 by long division, bit by bit until normalised again.
            u128 q = down.m / 10;
            unsigned r = static_cast<unsigned>(down.m % 10);
            while ((q >> 127) == 0) {
                r *= 2;
                q = 2 * q + (r >= 10 ? 1 : 0);
                if (r >= 10) r -= 10;
                --down.e;
            }
            down.m = q;
            p[k - kMinPower] = down;
        }
        for (int t = -kMaxBinade; t <= kMaxBinade; ++t) {
            // 10^e = m * 2^pe reached at significand m * 2^(pe + 63 - t).
            const TPower& ten = p[FloorLog10Pow2(t) + 1 - kMinPower];
            const int drop = -(ten.e + 63 - t);
            u64 start = ~u64{0};
            if (drop >= 64 && drop < 128) {
                const u128 bit = static_cast<u128>(1) << drop;
                start = static_cast<u64>((ten.m + bit - 1) >> drop);
            }
            decadeStart[t + kMaxBinade] = start;
        }
    }
};

// Built by the compiler, so that no run pays for it or waits for it.
inline constexpr TPowerTable kPowers;

constexpr u64 kTen17 = 100000000000000000ULL;
constexpr u64 kTen18 = 1000000000000000000ULL;

// Two decimal digits per entry, "00" to "99".
struct TDigitPairs {
    char c[200];
    constexpr TDigitPairs() : c() {
        for (int i = 0; i < 100; ++i) {
            c[2 * i] = static_cast<char>('0' + i / 10);
            c[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
};
inline constexpr TDigitPairs kPairs;

// Nine digits of v < 10^9 into out[0..8]. y = v * ceil(2^57 / 10^8) holds
// v / 10^8 in 57 fraction bits, too high by less than v < 2^30, which is
// below one step 2^57 / 10^8 of the fraction and stays so as each pair of
// digits is moved above the point by a multiplication by 100: every digit
// comes out exact.
inline void NineDigits(std::uint32_t v, char* out) {
    constexpr u64 kMask = (u64{1} << 57) - 1;
    u64 y = static_cast<u64>(v) * 1441151881ULL;
    out[0] = static_cast<char>('0' + (y >> 57));
    for (int i = 1; i < 9; i += 2) {
        y = (y & kMask) * 100;
        std::memcpy(out + i, kPairs.c + 2 * (y >> 57), 2);
    }
}

// The 18 digits of 10^17 <= v < 10^18 into out[0..17].
inline void EighteenDigits(u64 v, char* out) {
    const u64 upper = v / 1000000000ULL;
    NineDigits(static_cast<std::uint32_t>(upper), out);
    NineDigits(static_cast<std::uint32_t>(v - upper * 1000000000ULL), out + 9);
}


// The 18 significant digits of |m * 2^e2| as the integer 10^17 <= digits <
// 10^18 and its decimal exponent E, from the fields of an extended value;
// false where the conversion cannot decide.
inline bool Scaled(std::uint64_t m, std::uint16_t signExponent, u64& digitsOut, int& exponentOut) {
    const int biased = signExponent & 0x7FFF;
    if (biased == 0 || biased == 0x7FFF || (m >> 63) == 0) return false;
    const int e2 = biased - 16383 - 63;  // |value| = m * 2^e2
    const int t = e2 + 63;               // 2^t <= |value| < 2^(t+1)
    if (t < -kMaxBinade || t > kMaxBinade) return false;

    const TPowerTable& table = kPowers;
    // E from the binade and, within it, whether |v| has reached the next
    // power of ten. S = |value| * 10^(18-E) then lies in [10^17, 10^18).
    const int exponent = FloorLog10Pow2(t) + 1 + (m >= table.decadeStart[t + kMaxBinade] ? 1 : 0);
    const int k = kSignificantDigits - exponent;
    if (k < kMinPower || k > kMaxPower) return false;
    const TPower& p = table.p[k - kMinPower];
    const u128 lo = static_cast<u128>(m) * static_cast<u64>(p.m);
    const u128 hi = static_cast<u128>(m) * static_cast<u64>(p.m >> 64);
    const u128 mid = (lo >> 64) + static_cast<u64>(hi);
    const u128 top = ((hi >> 64) + (mid >> 64)) << 64 | static_cast<u64>(mid);  // product bits 64 to 191
    // S = product * 2^-shift with the product in [2^190, 2^192).
    const int shift = -(e2 + p.e);
    if (shift < 127 || shift > 136) return false;
    const u64 whole = static_cast<u64>(top >> (shift - 64));
    // A power of ten met exactly at a binade's edge can put S just outside
    // the decade; the exact conversion takes those.
    if (whole < kTen17 || whole >= kTen18) return false;
    // The fraction in units of 2^-64. The power is low by less than 2^-118
    // of itself and S < 2^60, so S is low by less than 2^-58 (64 units)
    // plus the bits dropped below the fraction (under one unit): only a
    // fraction within 128 units of one half leaves the rounding open.
    const u128 below = (top << 1) | (static_cast<u64>(lo) >> 63);  // bits 63 to 190
    const u64 fraction = static_cast<u64>(below >> (shift - 127));
    constexpr u64 kHalf = 1ULL << 63;
    if (fraction - (kHalf - 128) <= 256) return false;
    u64 digits = whole + ((kHalf - 1 - fraction) >> 63);  // one more above one half
    int e = exponent;
    if (digits == kTen18) [[unlikely]] {
        digits = kTen17;
        ++e;
    }
    digitsOut = digits;
    exponentOut = e;
    return true;
}


inline bool Digits(std::uint64_t m, std::uint16_t signExponent, TDecimalDigits& d) {
    u64 digits;
    int e;
    if (!Scaled(m, signExponent, digits, e)) return false;
    d.negative = (signExponent >> 15) != 0;
    d.exponent = e;
    d.count = kSignificantDigits;
    EighteenDigits(digits, d.digit);
    return true;
}

// Division by 10^j, 1 <= j <= 17, of numbers below 2^62 by multiplication:
// q = (n * m) >> (64 + s) with m = floor(2^(64+s) / 10^j) + 1, s = floor(log2 10^j).
// m exceeds 2^(64+s) / 10^j by less than one, so n * m / 2^(64+s) exceeds
// n / 10^j by less than n / 2^(64+s) < 2^-3 / 10^j: the quotient is exact.
struct TTenDivisors {
    u64 power[19];
    u64 multiplier[18];
    int shift[18];
    constexpr TTenDivisors() : power(), multiplier(), shift() {
        power[0] = 1;
        for (int j = 1; j <= 18; ++j) power[j] = power[j - 1] * 10;
        for (int j = 1; j <= 17; ++j) {
            int s = 0;
            while ((u64{2} << s) <= power[j]) ++s;
            const u128 numerator = static_cast<u128>(1) << (64 + s);
            multiplier[j] = static_cast<u64>(numerator / power[j] + 1);
            shift[j] = 64 + s;
        }
    }
};
inline constexpr TTenDivisors kTens;

// The digits the notations keep: the 18 digits of `digits` (10^17 <= digits
// < 10^18) rounded to `keep` significant digits, half away from zero on the
// 18-digit form, trailing zeros dropped, and the exponent raised by a carry
// out of the first digit; the same as rounding the 18 characters one by one.
// The first `keep` (0 <= keep <= 18) of the 18 digits as an integer, rounded
// half away from zero on the digit after them: below 10^keep, or 10^keep
// itself when the carry runs through every digit.
inline u64 KeptDigits(u64 digits, int keep) {
    if (keep >= kSignificantDigits) return digits;
    if (keep == 0) return digits >= 5 * kTen17 ? 1 : 0;
    const int j = kSignificantDigits - keep;
    const u64 n = digits + 5 * kTens.power[j - 1];
    return static_cast<u64>((static_cast<u128>(n) * kTens.multiplier[j]) >> kTens.shift[j]);
}

inline void Round(u64 digits, int exponent, bool negative, int keep, TDecimalDigits& d) {
    d.negative = negative;
    d.exponent = exponent;
    d.count = 0;
    if (keep < 0) return;
    if (keep > kSignificantDigits) keep = kSignificantDigits;
    const u64 kept = KeptDigits(digits, keep);
    if (kept == 0) return;
    if (kept == kTens.power[keep]) {  // the carry ran through every digit
        d.digit[0] = '1';
        d.count = 1;
        d.exponent = exponent + 1;
        return;
    }
    // kept has exactly `keep` digits; write them left-aligned in 9 or 18.
    if (keep <= 9) {
        NineDigits(static_cast<std::uint32_t>(kept * kTens.power[9 - keep]), d.digit);
    } else {
        EighteenDigits(kept * kTens.power[kSignificantDigits - keep], d.digit);
    }
    // Trailing zeros dropped (the first digit is never '0').
    int count = keep;
    while (d.digit[count - 1] == '0') --count;
    d.count = count;
}

}  // namespace velmora::fast_decimal
