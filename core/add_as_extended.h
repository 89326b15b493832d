#pragma once

#include <cfloat>
#include <cstdint>

#include "double_bits.h"

// TwoSum below needs every double operation rounded to a double at once, not
// held wider (as the x87 unit does when it computes doubles).
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must round to double at every operation");

namespace lagrange {

// StoreDouble(Extended(a) + Extended(b)), with the extended arithmetic in
// software: the reference, and the way for sums the quick one leaves alone.
double AddAsExtendedThenDoubleInSoftware(double a, double b);

// The sum of two doubles rounded to the 64-bit significand of the extended
// format and then stored into a double, rounded again to 53 bits: the same bits
// as StoreDouble(Extended(a) + Extended(b)), in a few double operations.
//
// s = a + b rounded once, to 53 bits, and e = a + b - s exactly (the TwoSum
// error). With h half a unit in the last place of s, the exact sum lies within
// [s - h, s + h], and both ends are points of the 64-bit grid, so its 64-bit
// rounding stays there too. Rounding that again to 53 bits gives s, unless it
// landed on an end, a midpoint between s and its neighbour: that tie goes to
// the even one of the two, s itself where s is even. The 64-bit grid around s
// is h / 1024 apart, so the exact sum rounds onto the end on e's side exactly
// when |e| >= h - h / 2048 (the 64-bit tie at h - h / 2048 goes to the end,
// which is the even point of the 64-bit grid). Where s is a power of two and
// the sum lies below it, |e| <= h / 2 never reaches that, and s is even anyway.
//
// Sums near the subnormal range (where the store keeps fewer bits) and near
// the largest doubles, infinities and NaNs (and the faults they raise) go the
// software way.
inline double AddAsExtendedThenDouble(double a, double b) {
    constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
    constexpr std::uint64_t kInfinity = std::uint64_t{0x7FF} << 52;
    // s's exponent field: from here up, h - h / 2048 is a normal double;
    constexpr std::uint64_t kLowestExponent = 55;
    // and up to here, s's neighbours are finite.
    constexpr std::uint64_t kHighestExponent = 0x7FD;

    const double s = a + b;
    const double bInS = s - a;
    const double e = (a - (s - bInS)) + (b - bInS);

    const std::uint64_t sBits = BitsOf(s);
    const std::uint64_t eBits = BitsOf(e);
    const std::uint64_t exponent = (sBits >> 52) & 0x7FFu;
    const std::uint64_t eMagnitude = eBits & ~kSign;
    // An overflow inside TwoSum leaves e infinite or NaN.
    if (exponent - kLowestExponent > kHighestExponent - kLowestExponent || eMagnitude >= kInfinity) {
        return AddAsExtendedThenDoubleInSoftware(a, b);
    }
    // h - h / 2048 = 2^(E - 54) * 1.1111111111 (binary, ten ones) for s in
    // [2^E, 2^(E + 1)); non-negative doubles order as their bits do.
    const std::uint64_t nearEnd = ((exponent - 54) << 52) | (std::uint64_t{0x3FF} << 42);
    const std::uint64_t toNeighbour = (sBits & 1u) & static_cast<std::uint64_t>(eMagnitude >= nearEnd);
    // One step of the significand, away from zero where e has s's sign (a carry
    // into the exponent field is the next binade), towards zero otherwise.
    const bool towardsZero = ((sBits ^ eBits) & kSign) != 0;
    return DoubleOf(sBits + (towardsZero ? 0 - toNeighbour : toNeighbour));
}

}  // namespace lagrange
