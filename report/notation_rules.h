#pragma once
// A rule of the report's number texts that its writer and its reader share.

namespace velmora {

// Least number of exponent digits written for a notation asked for
// `digits`: `digits` itself from 1 to 4, otherwise one.
constexpr int LeastExponentDigits(int digits) { return digits >= 1 && digits <= 4 ? digits : 1; }

// The padding rule of fixed fields is PadFixedBlanks of report_layout.h.

}  // namespace velmora
