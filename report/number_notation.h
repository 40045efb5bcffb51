#pragma once
// Conversions between numbers and text, to the character. Each takes the
// run's settings (separator, exact digits); the forms without them use the
// process's (ProcessNotationSettings()).
#include <string>

#include "report/notation_settings.h"

namespace velmora {

// Fixed-point text with `digits` decimals and at most `precision` significant
// digits; falls back to an exponent form when the integer part needs more
// than `precision` digits.
std::string FixedNotation(long double value, int precision, int digits, const TNotationSettings& settings);
std::string FixedNotation(long double value, int precision, int digits);

// Mantissa with `precision` significant digits and a signed exponent of at
// least `digits` digits ("-1.23E+03").
std::string ExponentNotation(long double value, int precision, int digits, const TNotationSettings& settings);
std::string ExponentNotation(long double value, int precision, int digits);

// Shortest form with at most 15 significant digits ("4", "0.1", "1.234E-5").
std::string GeneralNotation(long double value, const TNotationSettings& settings);
std::string GeneralNotation(long double value);

// Reads a decimal number; throws EConvertError for a text it does not accept.
long double ParseDecimal(const std::string& text, char separator);
long double ParseDecimal(const std::string& text);  // with DecimalSeparator()

}  // namespace velmora
