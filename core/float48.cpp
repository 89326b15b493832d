#include "float48.h"

namespace lagrange {

using namespace float48;

namespace {
constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 39) - 1;
}

Float48 Float48::Narrow(Extended value) {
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

Float48 Float48::Narrow(double value) {
    // Widening a double is exact, so only one rounding happens.
    return Narrow(Extended(value));
}

Float48 Float48::FromBytes(std::array<std::uint8_t, 6> raw) {
    Float48 result;
    result.bytes = raw;
    return result;
}

Extended Float48::Widen() const {
    // A zero exponent means zero, whatever the other five bytes hold.
    if (bytes[0] == 0) return Extended{};

    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) word |= static_cast<std::uint32_t>(bytes[2 + i]) << (8 * i);
    const std::uint64_t fraction = (std::uint64_t{word & 0x7FFFFFFFu} << 8) | bytes[1];
    return Extended::FromBits((word & 0x80000000u) != 0, static_cast<unsigned>(bytes[0] + kExponentShift),
                              (std::uint64_t{1} << 63) | (fraction << kDroppedBits));
}

}  // namespace lagrange
