#pragma once
// Rules of the report's number texts that its writer and its reader share.

namespace velmora {

// Least number of exponent digits written for a notation asked for
// `digits`: `digits` itself from 1 to 4, otherwise one.
constexpr int LeastExponentDigits(int digits) { return digits >= 1 && digits <= 4 ? digits : 1; }

// Whether a fixed field of `width` pads a text of `size` characters with
// blanks in front (to `width` characters): texts of 3 to width - 1 do.
constexpr bool PadsFixedField(int size, int width) { return size >= 3 && size < width; }

}  // namespace velmora
