#include "float48.h"

#include <bit>
#include <cfloat>
#include <cstring>

#include "fp_error.h"

// Both conversions work on the bits of the x87 80-bit value, copied in and out
// with memcpy: bytes 0..7 hold the 64-bit significand with its explicit integer
// bit, bytes 8..9 the sign (bit 15) and the 15-bit biased exponent.
static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384,
              "long double must be the x87 80-bit format");
static_assert(std::endian::native == std::endian::little,
              "the x87 layout below is read as little-endian");

namespace lagrange {

namespace {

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

ExtendedBits Unpack(long double value) {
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

long double Pack(const ExtendedBits& bits) {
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

RoundedBits RoundTo40Bits(long double value) {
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
    if (exponent > 255) throw FloatingPointError(FloatingPointFault::Overflow);
    return RoundedBits{false, bits.negative, exponent, kept};
}

}  // namespace

Float48 Float48::Narrow(long double value) {
    const RoundedBits rounded = RoundTo40Bits(value);
    if (rounded.zero) return Float48{};

    // The integer bit is implicit in the six-byte format and is dropped here.
    const std::uint64_t fraction = rounded.kept & kFractionMask;
    const auto word = static_cast<std::uint32_t>((rounded.negative ? 0x80000000u : 0u) | (fraction >> 8));

    Float48 result;
    result.bytes[0] = static_cast<std::uint8_t>(rounded.exponent);
    result.bytes[1] = static_cast<std::uint8_t>(fraction & 0xFFu);
    for (int i = 0; i < 4; ++i) result.bytes[2 + i] = static_cast<std::uint8_t>(word >> (8 * i));
    return result;
}

long double Float48::Round(long double value) {
    const RoundedBits rounded = RoundTo40Bits(value);
    if (rounded.zero) return 0.0L;
    return Pack(ExtendedBits{rounded.negative, rounded.exponent + kExponentShift, rounded.kept << kDroppedBits});
}

Float48 Float48::Narrow(double value) {
    // Widening a double to long double is exact, so only one rounding happens.
    return Narrow(static_cast<long double>(value));
}

Float48 Float48::FromBytes(std::array<std::uint8_t, 6> raw) {
    Float48 result;
    result.bytes = raw;
    return result;
}

long double Float48::Widen() const {
    // A zero exponent means zero, whatever the other five bytes hold.
    if (bytes[0] == 0) return 0.0L;

    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) word |= static_cast<std::uint32_t>(bytes[2 + i]) << (8 * i);
    const std::uint64_t fraction = (std::uint64_t{word & 0x7FFFFFFFu} << 8) | bytes[1];

    ExtendedBits bits{};
    bits.negative = (word & 0x80000000u) != 0;
    bits.exponent = bytes[0] + kExponentShift;
    bits.significand = (std::uint64_t{1} << 63) | (fraction << kDroppedBits);
    return Pack(bits);
}

}  // namespace lagrange
