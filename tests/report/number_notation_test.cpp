#include "report/number_notation.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

#include "report/decimal_separator.h"
#include "report/report_errors.h"

namespace velmora {
namespace {

constexpr long double kInf = std::numeric_limits<long double>::infinity();
constexpr long double kNan = std::numeric_limits<long double>::quiet_NaN();

// Every test starts and ends with "." as separator.
class NotationTest : public ::testing::Test {
protected:
    void SetUp() override { SetDecimalSeparator('.'); }
    void TearDown() override { SetDecimalSeparator('.'); }
};

// A value, the notation's two parameters and the text it must give; one
// table a notation and topic, checked by ExpectTexts.
struct NotationCase {
    long double value;
    int precision;
    int digits;
    const char* text;
};

struct GeneralCase {
    long double value;
    const char* text;
};

template <std::size_t N>
void ExpectTexts(std::string (*notation)(long double, int, int), const NotationCase (&cases)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        const NotationCase& c = cases[i];
        EXPECT_EQ(notation(c.value, c.precision, c.digits), c.text)
            << "case " << i << ": " << static_cast<double>(c.value) << " (" << c.precision << ", " << c.digits
            << ")";
    }
}

// Values marked "(double)" are doubles widened to extended, as the report
// passes them; the others are exact in both formats or insensitive to it.
TEST_F(NotationTest, FixedNotationExamples) {
    const NotationCase cases[] = {
        {40, 7, 2, "40.00"},
        {40, 9, 1, "40.0"},
        {50, 7, 2, "50.00"},
        {0.5, 6, 3, "0.500"},
        {0.05, 6, 3, "0.050"},
        {0.125, 7, 2, "0.13"},
        {-0.125, 7, 2, "-0.13"},
        {2.675, 7, 2, "2.67"},        // (double), just below 2.675
        {0.005, 6, 2, "0.01"},        // (double)
        {0.004, 7, 2, "0.00"},
        {-0.004, 7, 2, "0.00"},
        {0.0L, 6, 3, "0.000"},
        {-0.0L, 6, 3, "0.000"},
        {-0.0005, 6, 4, "-0.0005"},   // (double)
        {12.3456, 4, 3, "12.350"},
        {1234.5678, 6, 3, "1234.570"},
        {12345.678, 7, 4, "12345.6800"},
        {99.9996, 7, 3, "100.000"},
        {1234567, 7, 2, "1234567.00"},
        {9999999.4, 7, 2, "9999999.00"},
        {9999999.6, 7, 2, "1E07"},
        {12345678, 7, 2, "1.234568E07"},
        {120000000, 7, 2, "1.2E08"},
        {123456.7, 5, 1, "1.2346E5"},
        {1.5e11, 10, 5, "1.5E11"},
        {-3.14159, 10, 5, "-3.14159"},
    };
    ExpectTexts(FixedNotation, cases);
}

TEST_F(NotationTest, FixedNotationRoundingAndLayout) {
    const NotationCase cases[] = {
        // No decimals: K = E, and K = 0 decides between one unit and zero.
        {2.5, 7, 0, "3"},
        {-2.5, 7, 0, "-3"},
        {0.6, 7, 0, "1"},
        {-0.6, 7, 0, "-1"},
        {0.4, 7, 0, "0"},
        {-0.4, 7, 0, "0"},
        // K below zero: counts as zero whatever the first digit is.
        {0.0009, 7, 2, "0.00"},
        {-0.0009, 7, 2, "0.00"},
        // Leading zeros of the decimals, then the retained digits.
        {0.000123456, 10, 5, "0.00012"},
        {-0.000987654, 10, 5, "-0.00099"},
        // Integer digits beyond the retained ones are written as zeros.
        {1200.4, 4, 2, "1200.00"},
        {-1999.6, 4, 1, "-2000.0"},
        // Precision below the integer digits falls back to the exponent form.
        {123456.0, 3, 2, "1.23E05"},
        // The fallback's exponent has at least `digits` digits only up to 4.
        {123456789, 7, 0, "1.234568E8"},
        {123456789, 7, 4, "1.234568E0008"},
        {123456789, 7, 5, "1.234568E8"},
        {-150000, 2, 3, "-1.5E005"},
        // Far outside the double range.
        {1e4000L, 7, 2, "1E4000"},
        {-1e-4000L, 7, 2, "0.00"},
    };
    ExpectTexts(FixedNotation, cases);
}

TEST_F(NotationTest, ExponentNotationExamples) {
    const NotationCase cases[] = {
        {-1234.5, 3, 2, "-1.23E+03"},
        {1234.5, 3, 2, "1.23E+03"},
        {5, 3, 2, "5.00E+00"},
        {0.0L, 3, 2, "0.00E+00"},
        {-0.0L, 3, 2, "0.00E+00"},
        {0.0015, 3, 2, "1.50E-03"},  // (double)
        {-0.000123456, 3, 2, "-1.23E-04"},
        {9.996, 3, 2, "1.00E+01"},
        {1e100, 3, 2, "1.00E+100"},
        // Exponent digit counts.
        {1234.5, 3, 0, "1.23E+3"},
        {1234.5, 3, 1, "1.23E+3"},
        {1234.5, 3, 4, "1.23E+0003"},
        {1234.5, 3, 5, "1.23E+3"},
        {0.0L, 4, 0, "0.000E+0"},
        {0.25, 3, 2, "2.50E-01"},
        {-0.125, 2, 2, "-1.3E-01"},
        // Extremes of the extended format.
        {std::numeric_limits<long double>::max(), 3, 2, "1.19E+4932"},
        {std::numeric_limits<long double>::denorm_min(), 3, 2, "3.65E-4951"},
    };
    ExpectTexts(ExponentNotation, cases);
}

TEST_F(NotationTest, GeneralNotationExamples) {
    volatile long double tenth = 0.1L;
    volatile long double half = 0.5L;
    const GeneralCase cases[] = {
        {4, "4"},
        {40, "40"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1.0L / 3, "0.333333333333333"},
        {0.0001234, "0.0001234"},
        {0.00001234, "1.234E-5"},
        {123456789012345, "123456789012345"},
        {1e15, "1E15"},
        {1.5e16, "1.5E16"},
        {1e-300, "1E-300"},
        {0.0L, "0"},
        {-0.0L, "0"},
        {tenth * 40, "4"},
        {half * 10, "5"},
        {tenth * 3, "0.3"},
        // Rounding at the 15th digit, carrying into a new integer digit.
        {2.0L / 3, "0.666666666666667"},
        {9.9999999999999999L, "10"},
        {999999999999999.7L, "1E15"},
        {-0.001, "-0.001"},
        {std::numeric_limits<long double>::max(), "1.18973149535723E4932"},
    };
    for (const GeneralCase& c : cases) {
        EXPECT_EQ(GeneralNotation(c.value), c.text) << static_cast<double>(c.value);
    }
}

// The digit after the K-th is judged on the 18-digit form, not on the exact
// binary value.
TEST_F(NotationTest, RoundingIsJudgedOnEighteenDigits) {
    // 2.675 as a double is 2.67499999999999982..., below the half-way point
    // even at 18 digits.
    EXPECT_EQ(FixedNotation(2.675, 7, 2), "2.67");
    EXPECT_EQ(FixedNotation(0.125L, 7, 2), "0.13");
    // One extended unit below 0.125 is 0.1249999999999999999932..., which is
    // 0.125000000000000000 at 18 digits and therefore rounds up.
    const long double belowEighth = std::nextafter(0.125L, 0.0L);
    ASSERT_LT(belowEighth, 0.125L);
    EXPECT_EQ(FixedNotation(belowEighth, 7, 2), "0.13");
    EXPECT_EQ(FixedNotation(-belowEighth, 7, 2), "-0.13");
    // The 18-digit form itself is rounded to nearest: 2/3 ends in ...667.
    EXPECT_EQ(ExponentNotation(2.0L / 3, 18, 0), "6.66666666666666667E-1");
}

TEST_F(NotationTest, PrecisionIsClampedToTwoAndEighteen) {
    const long double third = 1.0L / 3;
    const struct {
        int precision;
        int clampedTo;
    } cases[] = {{1, 2}, {0, 2}, {-7, 2}, {19, 18}, {40, 18}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.precision);
        EXPECT_EQ(ExponentNotation(third, c.precision, 2), ExponentNotation(third, c.clampedTo, 2));
        EXPECT_EQ(FixedNotation(third, c.precision, 18), FixedNotation(third, c.clampedTo, 18));
    }
    EXPECT_EQ(ExponentNotation(third, 1, 2), "3.3E-01");
    EXPECT_EQ(ExponentNotation(third, 40, 2), "3.33333333333333333E-01");
    EXPECT_EQ(FixedNotation(third, 40, 18), "0.333333333333333333");
    EXPECT_EQ(FixedNotation(third, 17, 18), "0.333333333333333330");
    EXPECT_EQ(FixedNotation(1234.5, 1, 2), "1.2E03");
}

TEST_F(NotationTest, SpecialValuesInEveryNotation) {
    const struct {
        long double value;
        const char* text;
    } values[] = {{kInf, "INF"}, {-kInf, "-INF"}, {kNan, "NAN"}, {-kNan, "NAN"}};
    const std::function<std::string(long double)> notations[] = {
        [](long double v) { return FixedNotation(v, 7, 2); },
        [](long double v) { return FixedNotation(v, 2, 0); },
        [](long double v) { return FixedNotation(v, 10, 5); },
        [](long double v) { return ExponentNotation(v, 3, 2); },
        [](long double v) { return ExponentNotation(v, 18, 0); },
        [](long double v) { return GeneralNotation(v); },
    };
    for (std::size_t n = 0; n < std::size(notations); ++n) {
        for (const auto& v : values) {
            EXPECT_EQ(notations[n](v.value), v.text) << "notation " << n;
        }
    }
}

TEST_F(NotationTest, CommaSeparatorReplacesOnlyTheSeparator) {
    SetDecimalSeparator(',');
    EXPECT_EQ(FixedNotation(40, 7, 2), "40,00");
    EXPECT_EQ(FixedNotation(-0.125, 7, 2), "-0,13");
    EXPECT_EQ(FixedNotation(0, 6, 3), "0,000");
    EXPECT_EQ(FixedNotation(12345678, 7, 2), "1,234568E07");
    EXPECT_EQ(FixedNotation(7, 7, 0), "7");
    EXPECT_EQ(ExponentNotation(-1234.5, 3, 2), "-1,23E+03");
    EXPECT_EQ(ExponentNotation(0, 3, 2), "0,00E+00");
    EXPECT_EQ(GeneralNotation(0.1), "0,1");
    EXPECT_EQ(GeneralNotation(-2.5), "-2,5");
    EXPECT_EQ(GeneralNotation(1.5e16), "1,5E16");
    EXPECT_EQ(GeneralNotation(40), "40");
}

struct ParseCase {
    const char* text;
    long double value;
};

TEST_F(NotationTest, ParseDecimalAcceptedTexts) {
    const ParseCase cases[] = {
        {"40.0", 40},
        {" 1.5 ", 1.5},
        {"+2", 2},
        {"-.5", -0.5},
        {"5.", 5},
        {".", 0},
        {"-.", 0},
        {"1e3", 1000},
        {"2.5E-2", 0.025L},
        {"1e", 1},
        {"1E+", 1},
        {"1E500", 1e500L},
        {"   -12.75e+1   ", -127.5},
        {"0.1", 0.1L},
        {"007", 7},
        {".e5", 0},
        {"0E4999", 0},
        {"1E0499", 1e499L},
        {"1E4932", 1e4932L},
        // More than 19 digits, all gathered and scaled exactly.
        {"0.10000000000000000000000", 0.1L},
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(ParseDecimal(c.text), c.value) << '"' << c.text << '"';
    }
    EXPECT_TRUE(std::signbit(ParseDecimal("-0")));
    EXPECT_FALSE(std::signbit(ParseDecimal("0")));
}

TEST_F(NotationTest, ParseDecimalVerySmallResultsAreNoFailure) {
    EXPECT_EQ(ParseDecimal("1E-4999"), 0.0L);
    EXPECT_EQ(ParseDecimal("-1E-4999"), 0.0L);
    const long double tiny = ParseDecimal("1E-4940");
    EXPECT_GT(tiny, 0.0L);
    EXPECT_LT(tiny, std::numeric_limits<long double>::min());
    const long double small = ParseDecimal("1E-500");
    EXPECT_NEAR(small / 1e-500L, 1.0L, 1e-18L);
}

// Texts of up to 19 digits with a net power of ten within +-27 give the
// extended value nearest to the text, which from_chars computes exactly.
TEST_F(NotationTest, ParseDecimalIsNearestForNineteenDigits) {
    const char* texts[] = {
        "1234567890123456789",
        "9999999999999999999",
        "0.1234567890123456789",
        "1.234567890123456789E-8",
        "9876543210987654321E8",
        "0.000000001234567890123456789",
        "3.333333333333333333E27",
        "7.777777777777777777E-9",
        "0.3",
        "2.675",
        "123.456e-20",
    };
    for (const char* text : texts) {
        long double nearest = 0;
        const auto result = std::from_chars(text, text + std::strlen(text), nearest);
        ASSERT_EQ(result.ec, std::errc()) << text;
        EXPECT_EQ(ParseDecimal(text), nearest) << text;
        EXPECT_EQ(ParseDecimal(std::string("-") + text), -nearest) << text;
    }
}

TEST_F(NotationTest, ParseDecimalRejectedTexts) {
    const char* texts[] = {
        "",
        " ",
        "   ",
        "-",
        "+",
        "- 5",
        "+-5",
        "--5",
        "abc",
        "1,000",
        "1,5",
        "1.2.3",
        "1..2",
        "1 2",
        "0x10",
        "1E5000",
        "1E-5000",
        "1E4933",
        "2E4932",
        "1E04999",
        "\t1",
        "1\t",
        "1\n",
        "INF",
        "NAN",
        "inf",
        "e5",
        "1e+-2",
        "1e2.5",
        "1E 2",
        "\xEF\xBC\x91",   // full-width digit one
        "\xE3\x80\x80" "1",  // full-width blank
    };
    for (const char* text : texts) {
        try {
            ParseDecimal(text);
            ADD_FAILURE() << "accepted \"" << text << '"';
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Text(), std::string(text));
        }
    }
}

TEST_F(NotationTest, ParseDecimalMessageQuotesTheWholeText) {
    try {
        ParseDecimal("abc");
        ADD_FAILURE() << "accepted abc";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Text(), "abc");
    }
    try {
        ParseDecimal("  1x ");
        ADD_FAILURE() << "accepted 1x";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Text(), "  1x ");
    }
}

// The solver reads the sticky overflow and invalid flags; the conversions
// must neither raise nor clear them.
TEST_F(NotationTest, ConversionsLeaveFloatingPointFlagsAlone) {
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_THROW(ParseDecimal("2E4932"), EConvertError);
    EXPECT_EQ(ParseDecimal("1E-4999"), 0.0L);
    EXPECT_EQ(FixedNotation(kNan, 7, 2), "NAN");
    EXPECT_EQ(GeneralNotation(-kInf), "-INF");
    EXPECT_EQ(std::fetestexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO), 0);

    std::feraiseexcept(FE_DIVBYZERO);
    EXPECT_EQ(ParseDecimal("1E500"), 1e500L);
    EXPECT_NE(std::fetestexcept(FE_DIVBYZERO), 0);
    std::feclearexcept(FE_ALL_EXCEPT);
}

TEST_F(NotationTest, ParseDecimalWithCommaSeparator) {
    SetDecimalSeparator(',');
    const ParseCase accepted[] = {{"1,5", 1.5}, {"-,5", -0.5}, {"1,000", 1}, {",", 0}, {"2,5E-2", 0.025L}};
    for (const ParseCase& c : accepted) {
        EXPECT_EQ(ParseDecimal(c.text), c.value) << c.text;
    }
    for (const char* text : {"1.5", ".5", "1,2,3"}) {
        EXPECT_THROW(ParseDecimal(text), EConvertError) << text;
    }
}

TEST_F(NotationTest, WrittenTextsReadBack) {
    for (const char separator : {'.', ','}) {
        SetDecimalSeparator(separator);
        for (const long double value : {40.0L, -2.5L, 0.0001234L, 1.5e16L, 1e-300L, 0.1L / 3}) {
            const std::string text = GeneralNotation(value);
            EXPECT_NEAR(ParseDecimal(text) / value, 1.0L, 1e-14L) << text;
        }
    }
}

TEST_F(NotationTest, SeparatorIsSharedProcessWide) {
    SetDecimalSeparator(',');
    EXPECT_EQ(DecimalSeparator(), ',');
    SetDecimalSeparator('.');
    EXPECT_EQ(DecimalSeparator(), '.');
}

// Sets a variable for the lifetime of the object and then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(LocaleDecimalSeparatorTest, FallsBackToDotAndKeepsTheGlobalLocale) {
    const std::string globalBefore = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* locale : {"C", "POSIX", "xx_NOWHERE.UTF-8"}) {
        ScopedEnv all("LC_ALL", locale);
        EXPECT_EQ(LocaleDecimalSeparator(), '.') << locale;
    }
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), globalBefore);
}

}  // namespace
}  // namespace velmora
