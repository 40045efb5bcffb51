// ParseDecimal on arbitrary bytes. The first byte picks the decimal
// separator, the rest is the text. Checks:
//  - nothing but EConvertError ever leaves the call;
//  - every accepted text is one the grammar allows (a small matcher of its
//    own, written apart from the parser), and every text the grammar allows
//    is accepted unless its value may lie beyond the extended range;
//  - an accepted value has the text's sign and decimal magnitude, and for up
//    to 19 digits with a net power of ten within +-27 it is the extended
//    value nearest to the text (std::from_chars, correctly rounded).
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "report/decimal_separator.h"
#include "report/number_notation.h"
#include "report/report_errors.h"

namespace {

// What the grammar makes of a text, when it allows it.
struct TGrammatical {
    bool ok = false;
    bool negative = false;
    std::string digits;  // integer and fraction digits together, as typed
    long long fractionDigits = 0;
    int exponent = 0;  // as read: reading stops once it reaches 500
};

bool Digit(char c) { return c >= '0' && c <= '9'; }

// blanks* [+-]? digits* (sep digits*)? ([eE] [+-]? digits*)? blanks*, with at
// least one digit or the separator in the mantissa, and no digit left after
// an exponent that has reached 500.
TGrammatical Match(std::string_view text, char separator) {
    TGrammatical g;
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return g;
    const std::size_t last = text.find_last_not_of(' ');
    const std::string_view core = text.substr(first, last - first + 1);

    std::size_t k = 0;
    if (core[k] == '+' || core[k] == '-') g.negative = core[k++] == '-';
    bool mantissa = false;
    while (k < core.size() && Digit(core[k])) {
        g.digits += core[k++];
        mantissa = true;
    }
    if (k < core.size() && core[k] == separator) {
        ++k;
        mantissa = true;
        while (k < core.size() && Digit(core[k])) {
            g.digits += core[k++];
            ++g.fractionDigits;
        }
    }
    if (!mantissa) return g;
    if (k < core.size() && (core[k] == 'e' || core[k] == 'E')) {
        ++k;
        bool negativeExponent = false;
        if (k < core.size() && (core[k] == '+' || core[k] == '-')) negativeExponent = core[k++] == '-';
        int value = 0;
        while (k < core.size() && Digit(core[k]) && value < 500) value = value * 10 + (core[k++] - '0');
        g.exponent = negativeExponent ? -value : value;
    }
    g.ok = k == core.size();
    return g;
}

[[noreturn]] void Fail(const std::string& what, const std::string& text) {
    std::fprintf(stderr, "ParseDecimal: %s for the text [%s]\n", what.c_str(), text.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const char separator = (data[0] & 1) ? ',' : '.';
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    velmora::SetDecimalSeparator(separator);

    bool accepted = true;
    long double value = 0;
    try {
        value = velmora::ParseDecimal(text);
    } catch (const velmora::EConvertError&) {
        accepted = false;
    }
    const TGrammatical g = Match(text, separator);

    if (accepted && !g.ok) Fail("accepted a text the grammar does not allow", text);
    if (!g.ok) return 0;

    // Decimal magnitude: 10^(lower) <= |value| < 10^(upper) for a non-zero text.
    const std::size_t lead = g.digits.find_first_not_of('0');
    const bool zero = lead == std::string::npos;
    const long long significant = zero ? 0 : static_cast<long long>(g.digits.size() - lead);
    const long long net = g.exponent - g.fractionDigits;
    const long long upper = significant + net;
    const long long lower = upper - 1;
    // Extended values reach up to about 1.19e4932; the whole number alone
    // is gathered in extended precision, so a longer one may overflow too.
    const bool mayOverflow = !zero && (upper > 4932 || significant > 4932);

    if (!accepted) {
        if (!mayOverflow) Fail("rejected a text the grammar allows, with a value inside the range", text);
        return 0;
    }
    if (!std::isfinite(value)) Fail("gave a value that is not finite", text);
    if (std::signbit(value) != g.negative) Fail("gave the wrong sign", text);
    if (zero) {
        if (value != 0) Fail("gave a non-zero value for zero digits", text);
        return 0;
    }
    // Away from the ends of the range the value has the text's magnitude.
    if (lower > -4900 && upper < 4900) {
        const long double magnitude = std::log10(std::fabs(value));
        if (magnitude < lower - 1e-9L || magnitude > upper + 1e-9L) Fail("gave a value of the wrong magnitude", text);
    }
    if (g.digits.size() <= 19 && net >= -27 && net <= 27) {
        const std::string canonical = (g.negative ? "-" : "") + g.digits + "e" + std::to_string(net);
        long double nearest = 0;
        const auto r = std::from_chars(canonical.data(), canonical.data() + canonical.size(), nearest);
        if (r.ec != std::errc{}) Fail("reference conversion failed", text);
        if (value != nearest) Fail("is not the nearest extended value", text);
    }
    return 0;
}
