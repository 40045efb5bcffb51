// The fast decimal conversion against the exact one (std::to_chars): the same
// 18 digits, sign and decimal exponent wherever it decides, and the same text
// in every notation and parameter pair the report and the panel use.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "extended_bits.h"
#include "report/decimal_digits.h"
#include "report/notation_append.h"
#include "report/decimal_separator.h"
#include "report/number_notation.h"

namespace velmora {
namespace {

struct TPair {
    int precision, digits;
};
constexpr TPair kFixedPairs[] = {{4, 3}, {5, 1}, {5, 2}, {6, 2}, {6, 3}, {6, 4}, {7, 2},
                                 {7, 3}, {7, 4}, {7, 5}, {8, 2}, {9, 1}, {10, 3}, {10, 5}};

std::string Describe(long double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.21Lg", v);
    return text;
}

// Compares the fast digits with the exact ones; returns whether the fast
// conversion decided.
bool SameDigits(long double v) {
    TDecimalDigits fast, exact;
    if (!FastDecimalDigits(v, fast)) return false;
    ExactDecimalDigits(v, exact);
    const bool same = fast.negative == exact.negative && fast.exponent == exact.exponent &&
                      fast.count == exact.count && std::memcmp(fast.digit, exact.digit, sizeof fast.digit) == 0;
    EXPECT_TRUE(same) << Describe(v) << ": fast " << std::string(fast.digit, fast.count) << " E" << fast.exponent
                      << ", exact " << std::string(exact.digit, exact.count) << " E" << exact.exponent;
    return true;
}

// Every notation in use, fast against exact.
void SameTexts(long double v) {
    for (const TPair p : kFixedPairs) {
        ASSERT_EQ(FixedNotation(v, p.precision, p.digits), FixedNotationExact(v, p.precision, p.digits))
            << Describe(v) << " Fixed(" << p.precision << ", " << p.digits << ")";
    }
    ASSERT_EQ(ExponentNotation(v, 3, 2), ExponentNotationExact(v, 3, 2)) << Describe(v);
    ASSERT_EQ(GeneralNotation(v), GeneralNotationExact(v)) << Describe(v);
}

double DoubleFromBits(std::uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// A fixed seed keeps failures reproducible.
class DecimalSample {
public:
    std::vector<long double> values;

    // Random bit patterns of finite doubles: every binade, subnormals too.
    void RandomDoubles(std::mt19937_64& rng, int count) {
        while (count > 0) {
            const double d = DoubleFromBits(rng());
            if (!std::isfinite(d)) continue;
            values.push_back(d);
            --count;
        }
    }

    // Random extended values across the double range and a little beyond.
    void RandomExtended(std::mt19937_64& rng, int count) {
        std::uniform_int_distribution<int> binade(-1160, 1160);
        for (int i = 0; i < count; ++i) {
            const std::uint64_t significand = rng() | (std::uint64_t{1} << 63);
            const int biased = 16383 + binade(rng);
            values.push_back(testing::ExtendedFromBits(significand, static_cast<std::uint16_t>(biased | (rng() & 1) << 15)));
        }
    }

    // The products the report forms in extended precision from stored
    // doubles: lengths and speeds times 10, flow times 100, gradients times
    // the extended 0.1, over the magnitudes a report holds and beyond.
    void ReportProducts(std::mt19937_64& rng, int count) {
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        std::uniform_int_distribution<int> decade(-12, 12);
        const long double factors[] = {10.0L, 100.0L, 0.1L};
        for (int i = 0; i < count; ++i) {
            const double stored = unit(rng) * std::pow(10.0, decade(rng));
            values.push_back(static_cast<long double>(stored) * factors[i % 3]);
            values.push_back(stored);
        }
    }

    // Every decade of the double range: its power of ten, the neighbours of
    // that power, and values spread through the decade.
    void EveryDecade(std::mt19937_64& rng, int perDecade) {
        std::uniform_real_distribution<long double> unit(1.0L, 10.0L);
        for (int e = -324; e <= 308; ++e) {
            const long double power = std::strtold(("1e" + std::to_string(e)).c_str(), nullptr);
            long double below = power, above = power;
            for (int k = 0; k < 3; ++k) {
                below = std::nextafter(below, 0.0L);
                above = std::nextafter(above, std::numeric_limits<long double>::infinity());
                values.push_back(below);
                values.push_back(above);
            }
            values.push_back(power);
            values.push_back(static_cast<double>(power));
            for (int k = 0; k < perDecade; ++k) values.push_back(unit(rng) * power);
        }
    }

    // Values within a unit or two of the extended format from a halfway
    // point of the 18th digit (a 19-digit decimal ending in 5), the halfway
    // points that are exactly representable, and 9.99...9 runs that carry.
    void HardCases(std::mt19937_64& rng, int count) {
        std::uniform_int_distribution<std::uint64_t> eighteen(100000000000000000ULL, 999999999999999999ULL);
        std::uniform_int_distribution<int> decade(-320, 300);
        for (int i = 0; i < count; ++i) {
            const std::uint64_t q = eighteen(rng);
            const std::string digits = std::to_string(q) + "5";
            const long double halfway = std::strtold((digits + "e" + std::to_string(decade(rng))).c_str(), nullptr);
            AddNeighbours(halfway, 2);
            // 19-digit integers ending in 5 below 2^64 are exact halfway points;
            // scaled by powers of two they stay exact.
            if (q < 1844674407370955161ULL) {
                const long double exact = static_cast<long double>(q * 10 + 5);
                values.push_back(exact);
                values.push_back(std::ldexp(exact, static_cast<int>(rng() % 200) - 100));
            }
        }
        for (int e = -300; e <= 300; e += 7) {
            // 18 and 19 nines: the 18-digit rounding either keeps them or
            // carries into the next power of ten.
            for (const char* nines : {"999999999999999999", "9999999999999999995", "9999999999999999994"}) {
                AddNeighbours(std::strtold((std::string(nines) + "e" + std::to_string(e)).c_str(), nullptr), 2);
            }
        }
    }

    void AddNeighbours(long double v, int steps) {
        values.push_back(v);
        long double below = v, above = v;
        for (int k = 0; k < steps; ++k) {
            below = std::nextafter(below, -std::numeric_limits<long double>::infinity());
            above = std::nextafter(above, std::numeric_limits<long double>::infinity());
            values.push_back(below);
            values.push_back(above);
        }
    }
};

// How many values of each kind a sample draws.
struct SampleSizes {
    int doubles, extended, products, perDecade, hard;
};

DecimalSample Sampled(std::uint64_t seed, const SampleSizes& n) {
    std::mt19937_64 rng(seed);
    DecimalSample sample;
    sample.RandomDoubles(rng, n.doubles);
    sample.RandomExtended(rng, n.extended);
    sample.ReportProducts(rng, n.products);
    sample.EveryDecade(rng, n.perDecade);
    sample.HardCases(rng, n.hard);
    return sample;
}

TEST(FastDecimalDigits, SameDigitsAsTheExactConversionOverAMillionValues) {
    DecimalSample sample = Sampled(20240611, {400000, 200000, 120000, 40, 25000});
    ASSERT_GE(sample.values.size(), 1000000u);

    std::size_t decided = 0;
    for (const long double v : sample.values) {
        if (SameDigits(v)) ++decided;
        if (::testing::Test::HasFailure()) break;
    }
    // Only values near a midpoint (and the few outside its range) may be left
    // to the exact conversion; a fast path that declined everything would
    // make this comparison empty.
    EXPECT_GT(decided, sample.values.size() * 95 / 100);
}

TEST(FastDecimalDigits, DeclinesWhatItCannotDecide) {
    TDecimalDigits d;
    // Exact halfway points of the 18th digit are left to the exact rounding.
    EXPECT_FALSE(FastDecimalDigits(static_cast<long double>(1234567890123456785ULL), d));
    EXPECT_FALSE(FastDecimalDigits(0.0L, d));
    EXPECT_FALSE(FastDecimalDigits(std::numeric_limits<long double>::infinity(), d));
    EXPECT_FALSE(FastDecimalDigits(std::numeric_limits<long double>::quiet_NaN(), d));
    EXPECT_FALSE(FastDecimalDigits(std::numeric_limits<long double>::denorm_min(), d));
    EXPECT_FALSE(FastDecimalDigits(1e4000L, d));
    // Random doubles are almost always decided.
    std::mt19937_64 rng(3);
    int declined = 0;
    for (int i = 0; i < 100000; ++i) {
        const double v = DoubleFromBits((rng() & ~(std::uint64_t{0x7FF} << 52)) | (std::uint64_t{1023} << 52));
        declined += FastDecimalDigits(v, d) ? 0 : 1;
    }
    EXPECT_LT(declined, 10);
}

TEST(FastDecimalDigits, SameTextInEveryNotationAndPairInUse) {
    DecimalSample sample = Sampled(99, {6000, 3000, 6000, 2, 1500});
    // Values whose rounding at the kept digit is decided at a 5: the
    // notations' own half-away-from-zero rule on the 18 digits.
    for (const char* text : {"0.125", "-0.125", "2.675", "0.005", "0.0005", "-0.0005", "99.9996", "9999999.5",
                             "9999999.4", "0.99995", "12345.678", "1.5e11", "123456.75", "0.00049999999999999999"}) {
        sample.AddNeighbours(std::strtold(text, nullptr), 2);
    }
    const long double inf = std::numeric_limits<long double>::infinity();
    for (const long double v : {0.0L, -0.0L, inf, -inf, std::numeric_limits<long double>::quiet_NaN(),
                                std::numeric_limits<long double>::denorm_min(), std::numeric_limits<long double>::max(),
                                -std::numeric_limits<long double>::min(), 1e-4000L, 1e4000L}) {
        sample.values.push_back(v);
    }
    for (const long double v : sample.values) {
        SameTexts(v);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// The texts of the in-place writers the report uses, with the process's
// separator.
template <class Put>
std::string Written(Put put) {
    char buffer[kMaxNotationSize + 256];  // room for any width
    return std::string(buffer, put(buffer));
}
std::string PutFixedText(double v, int precision, int digits) {
    return Written([&](char* b) { return PutFixedNotation(b, v, precision, digits, ProcessNotationSettings()); });
}
std::string PutExponentText(double v, int precision, int digits) {
    return Written([&](char* b) { return PutExponentNotation(b, v, precision, digits, ProcessNotationSettings()); });
}
std::string PutPadFixedText(int width, int digits, double v) {
    return Written([&](char* b) {
        return PutPadFixed(b, static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(digits), v, ProcessNotationSettings());
    });
}

// The double overloads read the extended fields from the double's own bits.
TEST(FastDecimalDigits, DoubleFieldsAndTextsMatchTheWidenedValue) {
    std::mt19937_64 rng(5);
    std::vector<double> values = {0.0, -0.0, 5e-324, -5e-324, 2.2250738585072009e-308, 2.2250738585072014e-308,
                                  1.7976931348623157e308, std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(), 1.0, 40.0, 0.1};
    for (int i = 0; i < 20000; ++i) values.push_back(DoubleFromBits(rng()));
    for (int i = 0; i < 2000; ++i) values.push_back(DoubleFromBits(rng() & 0x800FFFFFFFFFFFFFULL));  // subnormals
    for (const double v : values) {
        if (std::isnan(v)) continue;
        const TExtendedBits fromDouble = DoubleExtendedBits(v);
        const TExtendedBits widened = ExtendedBits(static_cast<long double>(v));
        ASSERT_EQ(fromDouble.significand, widened.significand) << v;
        ASSERT_EQ(fromDouble.signExponent, widened.signExponent) << v;
    }
    values.push_back(std::numeric_limits<double>::quiet_NaN());
    for (const double v : values) {
        for (const TPair p : kFixedPairs) {
            ASSERT_EQ(PutFixedText(v, p.precision, p.digits), FixedNotationExact(v, p.precision, p.digits)) << v;
        }
        ASSERT_EQ(PutExponentText(v, 3, 2), ExponentNotationExact(v, 3, 2)) << v;
    }
}

// PadFixed's text from the exact conversion: blanks in front of a text of 3
// to width - 1 characters.
std::string PadFixedExact(int width, int digits, double v) {
    std::string text = FixedNotationExact(v, width, digits);
    if (text.size() >= 3 && text.size() < static_cast<std::size_t>(width)) text.insert(0, width - text.size(), ' ');
    return text;
}

// Values whose rounding at the last decimal kept is close to a decision:
// near the halfway points (k + 1/2) * 10^-digits, at the distances where
// the notations stop taking the digits from the binary value itself, and
// near the top of the range where the whole part would need more than
// `precision` digits.
TEST(FastDecimalDigits, SameTextNearTheRoundingPointsOfEveryPairInUse) {
    constexpr TPair kPadPairs[] = {{4, 3}, {5, 1}, {5, 2}, {6, 2}, {6, 3}, {7, 2}, {7, 3}};
    std::mt19937_64 rng(17);
    std::uniform_int_distribution<long long> whole(0, 99999999);
    const long double offsets[] = {0.0L, 0x1p-29L, 0x1p-30L, 0x1p-31L, 1e-9L, 5e-10L, 4e-10L, 1e-12L, 1e-17L, 1e-19L};
    for (const TPair p : kFixedPairs) {
        if (::testing::Test::HasFatalFailure()) return;
        const long double scale = std::pow(10.0L, p.digits);
        const long double top = std::pow(10.0L, p.precision);
        std::vector<long double> values;
        for (int i = 0; i < 300; ++i) {
            // Halfway points below the top, and the top's neighbourhood.
            const long double k = static_cast<long double>(whole(rng) % static_cast<long long>(top));
            const long double near[] = {k + 0.5L, top - 1 - (i % 3) + 0.5L, top - 1 - (i % 3)};
            for (const long double x : near) {
                for (const long double offset : offsets) {
                    for (const long double y : {x - offset, x + offset}) {
                        long double v = y / scale;
                        if (i % 2 != 0) v = -v;
                        values.push_back(v);
                        values.push_back(std::nextafter(v, 0.0L));
                        values.push_back(std::nextafter(v, 2 * v));
                        values.push_back(static_cast<double>(v));
                    }
                }
            }
        }
        for (const long double v : values) {
            ASSERT_EQ(FixedNotation(v, p.precision, p.digits), FixedNotationExact(v, p.precision, p.digits))
                << Describe(v) << " Fixed(" << p.precision << ", " << p.digits << ")";
            const double d = static_cast<double>(v);
            ASSERT_EQ(PutFixedText(d, p.precision, p.digits), FixedNotationExact(d, p.precision, p.digits))
                << d << " Fixed(" << p.precision << ", " << p.digits << ")";
        }
        for (const TPair pad : kPadPairs) {
            if (pad.precision != p.precision || pad.digits != p.digits) continue;
            for (const long double v : values) {
                const double d = static_cast<double>(v);
                ASSERT_EQ(PutPadFixedText(pad.precision, pad.digits, d), PadFixedExact(pad.precision, pad.digits, d))
                    << d << " PadFixed(" << pad.precision << ", " << pad.digits << ")";
            }
        }
    }
}

// PadFixed of every pair the report uses, over the whole sample.
TEST(FastDecimalDigits, PadFixedMatchesTheExactConversion) {
    std::mt19937_64 rng(23);
    DecimalSample sample;
    sample.RandomDoubles(rng, 5000);
    sample.ReportProducts(rng, 20000);
    sample.EveryDecade(rng, 4);
    sample.HardCases(rng, 1000);
    for (const char* text : {"0.125", "-0.125", "2.675", "0.05", "-0.05", "0.0005", "99.95", "999.95", "9999.95",
                             "99999.5", "-9999.95", "0.9995", "9.9995", "1234.5"}) {
        sample.AddNeighbours(std::strtold(text, nullptr), 3);
    }
    sample.values.push_back(0.0L);
    sample.values.push_back(-0.0L);
    sample.values.push_back(std::numeric_limits<long double>::infinity());
    sample.values.push_back(-std::numeric_limits<long double>::infinity());
    sample.values.push_back(std::numeric_limits<long double>::quiet_NaN());
    constexpr TPair kPadPairs[] = {{4, 3}, {5, 1}, {5, 2}, {6, 2}, {6, 3}, {7, 2}, {7, 3}, {12, 2}, {40, 3}};
    for (const long double v : sample.values) {
        const double d = static_cast<double>(v);
        for (const TPair p : kPadPairs) {
            ASSERT_EQ(PutPadFixedText(p.precision, p.digits, d), PadFixedExact(p.precision, p.digits, d))
                << d << " PadFixed(" << p.precision << ", " << p.digits << ")";
        }
    }
}

}  // namespace
}  // namespace velmora
