#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <ostream>

#include "extended.h"

// Exact extended values for tests, built from integers and powers of two so that
// no test depends on what `long double` is on the machine.
namespace lagrange {

// Lets failures show the 80 bits and roughly the value.
inline std::ostream& operator<<(std::ostream& os, const Extended& value) {
    char text[64] = {};
    std::snprintf(text, sizeof text, "%04X:%016llX", static_cast<unsigned>(value.SignAndExponent()),
                  static_cast<unsigned long long>(value.Significand()));
    return os << text << " (~" << ToDouble(value).value << ")";
}

namespace testvalues {

// m * 2^e exactly, for a non-zero 64-bit m and a normal result.
inline Extended Scaled(std::uint64_t m, int e, bool negative = false) {
    const int shift = std::countl_zero(m);
    return Extended::FromBits(negative, static_cast<unsigned>(kExtendedBias + 63 - shift + e), m << shift);
}

inline Extended Pow2(int e) { return Scaled(1, e); }

inline Extended Abs(Extended x) { return Extended::FromBits(false, x.BiasedExponent(), x.Significand()); }

// The power of two of a normal value's binade.
inline int Binade(Extended x) { return static_cast<int>(x.BiasedExponent()) - kExtendedBias; }

inline constexpr Extended kInfinity = Extended::Infinity(false);
inline constexpr Extended kQuietNaN = Extended::FromBits(false, kExtendedMaxExponent, 0xC000000000000000u);
inline constexpr Extended kSmallestNormal = Extended::FromBits(false, 1, std::uint64_t{1} << 63);
inline constexpr Extended kSmallestSubnormal = Extended::FromBits(false, 0, 1);
inline constexpr Extended kLargestSubnormal = Extended::FromBits(false, 0, (std::uint64_t{1} << 63) - 1);
inline constexpr Extended kLargest = Extended::FromBits(false, kExtendedMaxExponent - 1, ~std::uint64_t{0});

}  // namespace testvalues
}  // namespace lagrange
