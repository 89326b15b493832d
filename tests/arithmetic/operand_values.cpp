/*
 * Builds random extended and double operands from integer draws alone. Make and Integer assemble
 * values from sign, exponent and significand parts, and Significand, Exponent and Odd draw those
 * parts. The other builders combine them into finite, subnormal, special, six-byte and
 * double-derived values. Any picks among the builders with fixed shares, and the six-byte
 * differences and products run through the software Subtract and Multiply. Every builder draws
 * from the one shared RandomBits, so a change to the number or order of draws in any of them
 * shifts every later operand of the stream.
 */
#include "operand_values.h"

#include <bit>
#include <cstring>

namespace lagrange::testing {
namespace {

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuiet = std::uint64_t{1} << 62;
constexpr int kMinExponent = 1 - kExtendedBias;                             // -16382
constexpr int kMaxExponent = static_cast<int>(kExtendedMaxExponent) - 1 - kExtendedBias;  // 16383

double DoubleFromBits(std::uint64_t bits) {
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

int BitLength(std::uint64_t value) { return 64 - std::countl_zero(value); }

Extended OperandValues::Make(Parts parts) {
    auto [negative, exponent, significand] = parts;
    if (significand == 0) return Extended::FromBits(negative, 0, 0);
    // Normalising puts the leading one at bit 63: a significand of 5 (binary 101) becomes 5 << 61,
    // which reads as 1.01 binary times 2^exponent.
    significand <<= std::countl_zero(significand);
    // Exponents above the range are clamped rather than turned into an infinity, so the result
    // stays finite with the given significand.
    if (exponent > kMaxExponent) exponent = kMaxExponent;
    if (exponent >= kMinExponent) {
        return Extended::FromBits(negative, static_cast<unsigned>(exponent + kExtendedBias), significand);
    }
    // Each step below the smallest normal exponent moves the significand one bit right:
    // kMinExponent - 3 gives significand >> 3 with biased exponent 0. Shifting a 64-bit value by
    // 64 or more is undefined, so those shifts give zero instead.
    const int shift = kMinExponent - exponent;
    return Extended::FromBits(negative, 0, shift >= 64 ? 0 : significand >> shift);
}

Extended OperandValues::Integer(IntegerParts parts) {
    // The integer's leading bit sets the exponent: integer 5 with power 0 has bit length 3, so
    // exponent 2, and 1.01 binary times 2^2 is 5.
    return Make({parts.negative, parts.power + BitLength(parts.integer) - 1, parts.integer});
}

Extended OperandValues::NextAway(Extended value) {
    // For canonical encodings the 79 bits below the sign count up through the
    // subnormals, the normal binades and on to the infinity.
    unsigned exponent = value.BiasedExponent();
    // The increment carries across binade ends. The largest subnormal kTop - 1 plus one sets the
    // integer bit and becomes the smallest normal. An all-ones significand wraps to 0 and restarts
    // at kTop one exponent up, so the largest finite value steps to the infinity encoding. Zero
    // steps to the smallest subnormal.
    std::uint64_t significand = value.Significand() + 1;
    if (exponent == 0) {
        if ((significand & kTop) != 0) exponent = 1;
    } else if (significand == 0) {
        significand = kTop;
        ++exponent;
    }
    return Extended::FromBits(value.Negative(), exponent, significand);
}

std::uint64_t OperandValues::Significand() {
    // Cases 0 to 3 fall to the default, so four draws in ten are fully random, and every case
    // keeps bit 63 set.
    switch (random_.Below(10)) {
    case 4: {  // a few bits set
        std::uint64_t s = kTop;
        for (int k = random_.Between(0, 3); k > 0; --k) s |= std::uint64_t{1} << random_.Below(63);
        return s;
    }
    case 5: {  // a run of ones somewhere
        const int length = random_.Between(1, 63);
        const int at = random_.Between(0, 63 - length);
        return kTop | (((std::uint64_t{1} << length) - 1) << at);
    }
    // At most 63 low bits are inverted, so the integer bit always stays one.
    case 6: return ~random_.Bits(random_.Between(0, 63));  // ones, then random low bits
    // Clearing the low 24 bits leaves the 40 significant bits of a six-byte real; clearing the low
    // 11 bits leaves the 53 bits of a double.
    case 7: return (random_.Next() | kTop) & ~((std::uint64_t{1} << 24) - 1);  // six-byte width
    case 8: return (random_.Next() | kTop) & ~std::uint64_t{0x7FF};             // double width
    case 9: {  // trailing zeros
        const std::uint64_t significand = random_.Next() | kTop;
        return significand & ~random_.Bits(random_.Between(0, 63));
    }
    default: return random_.Next() | kTop;
    }
}

int OperandValues::Exponent() {
    // Cases 0 and 1 fall to the default, so a quarter of the draws span the whole normal range.
    switch (random_.Below(8)) {
    case 2: return random_.Between(-70, 70);
    case 3: return random_.Between(kMinExponent, kMinExponent + 80);
    case 4: return random_.Between(kMaxExponent - 80, kMaxExponent);
    case 5: return random_.Between(-128, 126);
    case 6: return random_.Between(-1080, 1025);
    case 7: return random_.Between(-40, 10);
    default: return random_.Between(kMinExponent, kMaxExponent);
    }
}

std::uint64_t OperandValues::Odd(int bits) {
    if (bits <= 1) return 1;
    // The top bit fixes the length and the low bit makes the number odd: bits 3 gives binary 1x1,
    // with one random middle bit.
    return (std::uint64_t{1} << (bits - 1)) | random_.Bits(bits - 1) | 1u;
}

Extended OperandValues::Subnormal() {
    // A shift of at least 1 clears the integer bit, as exponent 0 requires. A result with every
    // bit shifted out is raised to 1, so no zero comes out.
    std::uint64_t significand = Significand() >> random_.Between(1, 63);
    if (significand == 0) significand = 1;
    return Extended::FromBits(Sign(), 0, significand);
}

Extended OperandValues::NaN(bool quiet) {
    std::uint64_t payload = random_.Percent(70) ? random_.Bits(62) : random_.Bits(random_.Between(0, 8)) << random_.Between(0, 54);
    // The payload stays below the quiet bit. A signalling NaN with an empty payload would be the
    // infinity encoding, so one random payload bit is set instead.
    payload &= kQuiet - 1;
    if (!quiet && payload == 0) payload = std::uint64_t{1} << random_.Below(62);
    return Extended::FromBits(Sign(), kExtendedMaxExponent, kTop | (quiet ? kQuiet : 0) | payload);
}

Extended OperandValues::Special() {
    switch (random_.Below(10)) {
    case 0:
    case 1: return Extended::FromBits(Sign(), 0, 0);
    case 2: return Extended::Infinity(Sign());
    case 3: return NaN(true);
    case 4: return NaN(false);
    case 5: return random_.Coin() ? Extended::DefaultNaN() : -Extended::DefaultNaN();
    case 6: return Extended::FromBits(Sign(), kExtendedMaxExponent - 1, ~std::uint64_t{0});  // largest finite
    case 7: return Extended::FromBits(Sign(), 1, kTop);                                      // smallest normal
    case 8: return Extended::FromBits(Sign(), 0, kTop - 1);                                  // largest subnormal
    default: return Extended::FromBits(Sign(), 0, 1);                                       // smallest subnormal
    }
}

Extended OperandValues::Float48Value() {
    const std::uint64_t significand = (random_.Percent(80) ? random_.Next() : Significand()) | kTop;
    int exponent = random_.Percent(60) ? random_.Between(-12, 8) : random_.Between(-128, 126);
    return Make({Sign(), exponent, significand & ~((std::uint64_t{1} << 24) - 1)});
}

double OperandValues::WorldDouble() {
    // Biased exponents 983..1033 give magnitudes from 2^-40 up to just under 2^11; clearing all 52
    // fraction bits below leaves a power of two.
    const std::uint64_t exponent = static_cast<std::uint64_t>(1023 + random_.Between(-40, 10));
    std::uint64_t fraction = random_.Bits(52);
    if (random_.Percent(40)) fraction &= ~((std::uint64_t{1} << random_.Between(30, 52)) - 1);  // a coarse grid
    if (random_.Percent(3)) return random_.Coin() ? -0.0 : 0.0;
    return DoubleFromBits((random_.Coin() ? kTop : 0) | (exponent << 52) | fraction);
}

double OperandValues::AnyDouble() {
    const std::uint64_t sign = random_.Coin() ? kTop : 0;
    constexpr std::uint64_t kExponentMask = std::uint64_t{0x7FF} << 52;
    constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 52) - 1;
    switch (random_.Below(10)) {
    case 0:
    case 1:
    case 2: return DoubleFromBits(random_.Next());
    case 3:
    case 4: return WorldDouble();
    // The exponent field is zero, so this is a subnormal, or a zero when the shifted bits are all
    // zero.
    case 5: return DoubleFromBits(sign | (random_.Bits(52) >> random_.Between(0, 51)));  // subnormal
    case 6: {  // NaN, quiet or signalling, with a payload
        std::uint64_t fraction = random_.Percent(50) ? random_.Bits(51) : random_.Bits(random_.Between(0, 6)) << random_.Between(0, 45);
        // Bit 51 is the quiet bit of a double. A zero fraction would encode an infinity, so it is
        // raised to 1.
        if (random_.Coin()) fraction |= std::uint64_t{1} << 51;
        if (fraction == 0) fraction = 1;
        return DoubleFromBits(sign | kExponentMask | fraction);
    }
    case 7: {
        // Zero, infinity, the largest finite value, the smallest normal, the smallest subnormal,
        // the largest subnormal and 1.0, each with the random sign.
        static constexpr std::uint64_t kEnds[] = {0, kExponentMask, kExponentMask - 1, std::uint64_t{1} << 52, 1,
                                                  kFractionMask, std::uint64_t{0x3FF} << 52};
        return DoubleFromBits(sign | kEnds[random_.Below(std::size(kEnds))]);
    }
    default: {  // few fraction bits, any exponent
        // An exponent field below 0x7FF keeps the value finite. Shifting right by 11 keeps the top
        // 53 significand bits, and the mask drops the integer bit.
        const std::uint64_t exponent = random_.Below(0x7FF);
        return DoubleFromBits(sign | (exponent << 52) | ((Significand() >> 11) & kFractionMask));
    }
    }
}

Extended OperandValues::Any() {
    // Shares out of 100: 12 special, 8 subnormal, 15 six-byte, 10 world doubles, 5 any doubles, 5
    // differences, 5 products and 40 finite values.
    const auto pick = random_.Below(100);
    if (pick < 12) return Special();
    if (pick < 20) return Subnormal();
    if (pick < 35) return Float48Value();
    if (pick < 45) return Extended(WorldDouble());
    if (pick < 50) return Extended(AnyDouble());
    if (pick < 55) return Float48Difference();
    if (pick < 60) return Float48Product();
    return Finite();
}

Extended OperandValues::Float48Difference() {
    const Extended a = Float48Value();
    // Often close to each other, as a sample and a nearby node are.
    Extended b;
    if (random_.Percent(50)) {
        b = Float48Value();
    } else {
        // The sign of b is drawn relative to a's. Its exponent runs from 2 above to 20 below a's,
        // so the subtraction often cancels leading bits.
        b = Make({Sign() ? a.Negative() : !a.Negative(),
                  static_cast<int>(a.BiasedExponent()) - kExtendedBias - random_.Between(-2, 20),
                  (random_.Next() | kTop) & ~((std::uint64_t{1} << 24) - 1)});
    }
    // Keep b a six-byte value: its exponent within 1..255 of that format.
    if (b.BiasedExponent() != 0 && (b.BiasedExponent() < 16255 || b.BiasedExponent() > 16509)) b = Extended{};
    // Only the value is kept, and any fault from the subtraction is dropped; Float48Product does
    // the same.
    return Subtract(a, b).value;
}

Extended OperandValues::Float48Product() {
    const Extended a = Float48Value();
    return Multiply(a, Float48Value()).value;
}

Extended OperandValues::Finite() { return Make({Sign(), Exponent(), Significand()}); }

}  // namespace lagrange::testing
