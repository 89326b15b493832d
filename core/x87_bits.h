#pragma once

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstring>

#include "extended.h"
#include "fp_error.h"

// The bits of an x87 80-bit value, copied in and out with memcpy: bytes 0..7
// hold the 64-bit significand with its explicit integer bit, bytes 8..9 the
// sign (bit 15) and the 15-bit biased exponent. The six-byte real's rounding
// works on these; it is inline because the curve evaluation rounds at every
// step of its innermost loop.
static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384,
              "long double must be the x87 80-bit format");
static_assert(std::endian::native == std::endian::little,
              "the x87 layout below is read as little-endian");

namespace lagrange::x87 {

constexpr int kExtendedBias = 16383;
constexpr int kFloat48Bias = 129;
// Adding this to a six-byte exponent gives the extended one, and back.
constexpr int kExponentShift = kExtendedBias - kFloat48Bias;  // 16254
// The six-byte significand keeps the top 40 of the 64 extended bits.
constexpr int kDroppedBits = 24;
constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 39) - 1;

struct ExtendedBits {
    bool negative;
    int exponent;  // biased, 0..32767
    std::uint64_t significand;
};

inline ExtendedBits Unpack(long double value) {
    unsigned char raw[sizeof(long double)];
    std::memcpy(raw, &value, sizeof raw);
    ExtendedBits bits{};
    std::memcpy(&bits.significand, raw, 8);
    std::uint16_t signAndExponent = 0;
    std::memcpy(&signAndExponent, raw + 8, 2);
    bits.negative = (signAndExponent & 0x8000u) != 0;
    bits.exponent = signAndExponent & 0x7FFF;
    return bits;
}

inline long double Pack(const ExtendedBits& bits) {
    // The bytes past the 80 bits are padding; keep them zero.
    unsigned char raw[sizeof(long double)] = {};
    std::memcpy(raw, &bits.significand, 8);
    const auto signAndExponent =
        static_cast<std::uint16_t>((bits.negative ? 0x8000u : 0u) | static_cast<unsigned>(bits.exponent));
    std::memcpy(raw + 8, &signAndExponent, 2);
    long double value = 0.0L;
    std::memcpy(&value, raw, sizeof raw);
    return value;
}

// The value rounded to the six-byte grid, still in the extended layout: the
// significand keeps 40 bits (the rest zero) and the exponent is the six-byte
// one, 1..255. Zero when the value is too small for the format.
struct RoundedBits {
    bool zero;
    bool negative;
    int exponent;       // six-byte biased exponent
    std::uint64_t kept; // 40-bit significand, integer bit included
};

inline RoundedBits RoundTo40Bits(long double value) {
    const ExtendedBits bits = Unpack(value);

    // Round to 40 significant bits by adding the highest dropped bit: exact
    // halves go away from zero. A carry out of the 40 bits leaves 1.000...,
    // one binade up. Zeros, subnormals, infinities and NaNs take the same path
    // and are sorted out by the exponent checks below.
    std::uint64_t kept = (bits.significand >> kDroppedBits) + ((bits.significand >> (kDroppedBits - 1)) & 1u);
    int exponent = bits.exponent - kExponentShift;
    if ((kept >> 40) != 0) {
        kept >>= 1;
        ++exponent;
    }

    // Too small for the format: a plain +0, whatever the sign.
    if (exponent <= 0) return RoundedBits{true, false, 0, 0};
    if (exponent > 255) RaiseFault(FloatingPointFault::Overflow);
    return RoundedBits{false, bits.negative, exponent, kept};
}

}  // namespace lagrange::x87
