#pragma once

#include <array>
#include <cstdint>
#include "double_bits.h"
#include "extended.h"

namespace lagrange {

// The program's six-byte real. It is only a storage format: values are widened
// to the extended format, all arithmetic happens there, and a result is
// narrowed once when it is stored. That is why this type has no arithmetic
// operators.
//
// Layout:
//   byte 0      biased exponent (bias 129); 0 means the value is zero
//   byte 1      lowest 8 of the 39 fraction bits
//   bytes 2..5  little-endian word: bit 31 sign, bits 30..0 fraction bits 38..8
// A non-zero value is (-1)^sign * 2^(exponent - 129) * (1 + fraction / 2^39).
// There are no infinities, NaNs or subnormals.
struct Float48 {
    std::array<std::uint8_t, 6> bytes{};

    // Rounds the significand to 40 bits, halves away from zero. Magnitudes that
    // fall below 2^-128 after rounding become +0; magnitudes too large (and
    // infinities and NaNs) throw FloatingPointError(Overflow).
    static Float48 Narrow(Extended value);
    // The double is widened exactly first, so this rounds only once.
    static Float48 Narrow(double value);

    // Narrow(value).Widen() in one step, without building the six bytes: for
    // loops that keep their six-byte running values widened.
    static Extended Round(Extended value);

    static Float48 FromBytes(std::array<std::uint8_t, 6> raw);

    // Exact: every six-byte value is representable in the extended format.
    Extended Widen() const;

    friend bool operator==(const Float48&, const Float48&) = default;
};

namespace float48 {

// Adding this to a six-byte exponent gives the extended one, and back.
inline constexpr int kExponentShift = kExtendedBias - 129;  // 16254
// The six-byte significand keeps the top 40 of the 64 extended bits.
inline constexpr int kDroppedBits = 24;

// An extended value rounded to the six-byte grid: the 40-bit significand with
// its integer bit and the six-byte exponent, 1..255, or zero.
struct RoundedBits {
    bool zero;
    bool overflow;  // beyond the format: storing raises "Floating point overflow"
    bool negative;
    int exponent;
    std::uint64_t kept;
};

// Works on the extended bits directly: round to 40 significant bits by adding
// the highest dropped bit (exact halves go away from zero); a carry out of the
// 40 bits leaves 1.000..., one binade up. Zeros, subnormals, infinities and NaNs
// take the same path and are sorted out by the exponent checks.
// Reports an overflow instead of raising it, for loops that settle faults later.
inline RoundedBits TryRoundTo40Bits(Extended value) {
    const std::uint64_t significand = value.Significand();
    std::uint64_t kept = (significand >> kDroppedBits) + ((significand >> (kDroppedBits - 1)) & 1u);
    int exponent = static_cast<int>(value.BiasedExponent()) - kExponentShift;
    if ((kept >> 40) != 0) {
        kept >>= 1;
        ++exponent;
    }
    // Too small for the format: a plain +0, whatever the sign.
    if (exponent <= 0) return RoundedBits{true, false, false, 0, 0};
    if (exponent > 255) return RoundedBits{false, true, value.Negative(), exponent, kept};
    return RoundedBits{false, false, value.Negative(), exponent, kept};
}

inline RoundedBits RoundTo40Bits(Extended value) {
    const RoundedBits rounded = TryRoundTo40Bits(value);
    if (rounded.overflow) RaiseFault(FloatingPointFault::Overflow);
    return rounded;
}

// The extended image of a six-byte rounding.
inline Extended Widen(const RoundedBits& rounded) {
    if (rounded.zero) return Extended{};
    return Extended::FromBits(rounded.negative, static_cast<unsigned>(rounded.exponent + kExponentShift),
                              rounded.kept << kDroppedBits);
}

// Float48::Narrow(value).Widen() stored back into a double, done on the
// double's bits: every six-byte value is a double, and the double's 53-bit
// significand sits at the top of the extended one, so the same bit decides the
// rounding. Adding it to the magnitude rounds halves away from zero, and a
// carry out of the significand moves into the exponent field by itself.
// Results below 2^-128 (zeros of either sign and subnormals among them) are +0;
// from 2^127 up, and for infinities and NaNs, "Floating point overflow" is
// raised, as the six-byte store does.
inline double RoundDouble(double value) {
    constexpr int kDroppedDoubleBits = 52 - 39;
    constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
    constexpr std::uint64_t kDroppedMask = (std::uint64_t{1} << kDroppedDoubleBits) - 1;
    constexpr std::uint64_t kSmallest = std::uint64_t{1023 - 128} << 52;  // 2^-128
    constexpr std::uint64_t kTooLarge = std::uint64_t{1023 + 127} << 52;  // 2^127
    const std::uint64_t bits = BitsOf(value);
    // A NaN's magnitude may carry into the sign bit here; it still compares as too large.
    const std::uint64_t magnitude = ((bits & ~kSign) + (std::uint64_t{1} << (kDroppedDoubleBits - 1))) & ~kDroppedMask;
    if (magnitude >= kTooLarge) RaiseFault(FloatingPointFault::Overflow);
    if (magnitude < kSmallest) return 0.0;
    return DoubleOf((bits & kSign) | magnitude);
}

}  // namespace float48

inline Extended Float48::Round(Extended value) {
    return float48::Widen(float48::RoundTo40Bits(value));
}

}  // namespace lagrange
