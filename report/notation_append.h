#pragma once
// The report's notations appended to a line under construction, without a
// string of their own: the same characters as FixedNotation,
// ExponentNotation and PadFixed return.
#include <cstdint>
#include <string>

namespace velmora {

void AppendFixedNotation(std::string& out, long double value, int precision, int digits);
void AppendExponentNotation(std::string& out, long double value, int precision, int digits);
// The same for a double, widened to extended as the notations take it.
void AppendFixedNotation(std::string& out, double value, int precision, int digits);
void AppendExponentNotation(std::string& out, double value, int precision, int digits);
// PadFixed(width, digits, value) appended to out.
void AppendPadFixed(std::string& out, std::uint8_t width, std::uint8_t digits, double value);

}  // namespace velmora
