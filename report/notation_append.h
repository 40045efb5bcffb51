#pragma once
// The report's notations written in place into a line under construction,
// without a string of their own: the same characters as FixedNotation,
// ExponentNotation and PadFixed return.
#include <cstdint>
#include <string>

#include "report/notation_settings.h"

namespace velmora {

// Room that any one notation needs in a caller's buffer.
inline constexpr int kMaxNotationSize = 80;

// The texts written at `out`, which has room for kMaxNotationSize
// characters, with the given settings' separator and digits;
// each returns the end of what it wrote. PutPadFixed needs room for `width`
// characters where that is more.
char* PutFixedNotation(char* out, long double value, int precision, int digits, const TNotationSettings& settings);
char* PutFixedNotation(char* out, double value, int precision, int digits, const TNotationSettings& settings);
char* PutExponentNotation(char* out, long double value, int precision, int digits, const TNotationSettings& settings);
char* PutExponentNotation(char* out, double value, int precision, int digits, const TNotationSettings& settings);
char* PutPadFixed(char* out, std::uint8_t width, std::uint8_t digits, double value, const TNotationSettings& settings);

}  // namespace velmora
