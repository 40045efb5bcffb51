#pragma once
// An x87 extended value made from its fields: the 64-bit significand (with
// its explicit integer bit) and the sign bit with the 15-bit exponent.
#include <cstdint>
#include <cstring>

namespace velmora::testing {

inline long double ExtendedFromBits(std::uint64_t significand, std::uint16_t signExponent) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &significand, 8);
    std::memcpy(bytes + 8, &signExponent, 2);
    long double v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

}  // namespace velmora::testing
