#pragma once

#include <array>
#include <cstdint>

#include "x87_bits.h"

namespace lagrange {

// The program's six-byte real. It is only a storage format: values are widened
// to long double, all arithmetic happens there, and a result is narrowed once
// when it is stored. That is why this type has no arithmetic operators.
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
    static Float48 Narrow(long double value);
    // The double is widened exactly first, so this rounds only once.
    static Float48 Narrow(double value);

    // Narrow(value).Widen() in one step, without building the six bytes: for
    // loops that keep their six-byte running values widened.
    static long double Round(long double value);

    static Float48 FromBytes(std::array<std::uint8_t, 6> raw);

    // Exact: every six-byte value is representable in the extended format.
    long double Widen() const;

    friend bool operator==(const Float48&, const Float48&) = default;
};

inline long double Float48::Round(long double value) {
    const x87::RoundedBits rounded = x87::RoundTo40Bits(value);
    if (rounded.zero) return 0.0L;
    return x87::Pack(x87::ExtendedBits{rounded.negative, rounded.exponent + x87::kExponentShift,
                                       rounded.kept << x87::kDroppedBits});
}

}  // namespace lagrange
