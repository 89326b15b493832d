#include "extended.h"

#include <bit>
#include <cstring>
#include <limits>

#include "wide_uint.h"

namespace lagrange {
namespace {

constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
constexpr std::uint64_t kHalf = kIntegerBit;  // one half, as a 64-bit fraction

enum class Kind { Zero, Finite, Infinity, NaN, Unsupported };

// A finite non-zero value as significand * 2^(exponent - 63), the significand
// normalised so that bit 63 is set; subnormals get exponents below -16382.
struct Unpacked {
    Kind kind;
    bool negative;
    int exponent;
    std::uint64_t significand;
};

Unpacked Unpack(Extended value) {
    const bool negative = value.Negative();
    const int biased = static_cast<int>(value.BiasedExponent());
    std::uint64_t significand = value.Significand();
    if (biased == static_cast<int>(kExtendedMaxExponent)) {
        // Without its integer bit the encoding is one the x87 unit refuses.
        if ((significand & kIntegerBit) == 0) return {Kind::Unsupported, negative, 0, 0};
        return {(significand << 1) == 0 ? Kind::Infinity : Kind::NaN, negative, 0, significand};
    }
    if (biased == 0) {
        if (significand == 0) return {Kind::Zero, negative, 0, 0};
        // Subnormal (or pseudo-subnormal): scaled like exponent 1.
        const int shift = std::countl_zero(significand);
        return {Kind::Finite, negative, 1 - kExtendedBias - shift, significand << shift};
    }
    if ((significand & kIntegerBit) == 0) return {Kind::Unsupported, negative, 0, 0};
    return {Kind::Finite, negative, biased - kExtendedBias, significand};
}

Checked<Extended> Fault(Extended value, FloatingPointFault fault) { return {value, fault}; }
Checked<Extended> Exact(Extended value) { return {value, std::nullopt}; }
Checked<Extended> InvalidResult() { return Fault(Extended::DefaultNaN(), FloatingPointFault::InvalidOperation); }

// Rounds significand + extra / 2^64 (times 2^(exponent - 63)) to the format,
// to nearest-even: subnormal when too small, infinity with "overflow" when too
// large. `significand` has bit 63 set.
Checked<Extended> RoundAndPack(bool negative, int exponent, std::uint64_t significand, std::uint64_t extra) {
    int biased = exponent + kExtendedBias;
    if (biased >= 1) {
        if (extra > kHalf || (extra == kHalf && (significand & 1u) != 0)) {
            if (++significand == 0) {
                significand = kIntegerBit;
                ++biased;
            }
        }
        if (biased >= static_cast<int>(kExtendedMaxExponent)) {
            return Fault(Extended::Infinity(negative), FloatingPointFault::Overflow);
        }
        return Exact(Extended::FromBits(negative, static_cast<unsigned>(biased), significand));
    }
    // Too small for a normal number: denormalise first, then round once.
    const wide::U128 shifted = wide::ShiftRightJamming(significand, extra, 1 - biased);
    significand = shifted.hi;
    extra = shifted.lo;
    if (extra > kHalf || (extra == kHalf && (significand & 1u) != 0)) ++significand;
    // Rounding up may reach the smallest normal number.
    return Exact(Extended::FromBits(negative, (significand & kIntegerBit) != 0 ? 1u : 0u, significand));
}

// The NaN the x87 unit delivers when an operand is a NaN: a signalling NaN is
// an invalid operation and is quietened; of two NaNs the one with the larger
// significand wins, and of two equal ones the positive one.
Checked<Extended> PropagateNaN(Extended a, Extended b) {
    const bool aNaN = a.IsNaN(), bNaN = b.IsNaN();
    const bool aSignalling = aNaN && (a.Significand() & kQuietBit) == 0;
    const bool bSignalling = bNaN && (b.Significand() & kQuietBit) == 0;
    const Extended qa = Extended::FromBits(a.Negative(), a.BiasedExponent(), a.Significand() | kQuietBit);
    const Extended qb = Extended::FromBits(b.Negative(), b.BiasedExponent(), b.Significand() | kQuietBit);
    Extended result;
    if (aNaN && bNaN) {
        if (qa.Significand() != qb.Significand()) {
            result = qa.Significand() > qb.Significand() ? qa : qb;
        } else {
            result = qa.SignAndExponent() < qb.SignAndExponent() ? qa : qb;
        }
    } else {
        result = aNaN ? qa : qb;
    }
    if (aSignalling || bSignalling) return Fault(result, FloatingPointFault::InvalidOperation);
    return Exact(result);
}

// Normal numbers (not zero, subnormal, infinite or NaN) take a short path
// through the operations: they are what the program computes with.
inline bool IsNormal(Extended v) {
    return v.BiasedExponent() - 1u < kExtendedMaxExponent - 1u && (v.Significand() & kIntegerBit) != 0;
}

inline Unpacked UnpackNormal(Extended v) {
    return {Kind::Finite, v.Negative(), static_cast<int>(v.BiasedExponent()) - kExtendedBias, v.Significand()};
}

bool MagnitudeLess(const Unpacked& a, const Unpacked& b) {
    return a.exponent != b.exponent ? a.exponent < b.exponent : a.significand < b.significand;
}

Checked<Extended> AddFinite(Unpacked a, Unpacked b) {
    if (MagnitudeLess(a, b)) std::swap(a, b);
    // Align the smaller operand below the larger one in 128 bits; what falls
    // off the end only matters as "something non-zero".
    const wide::U128 small = wide::ShiftRightJamming(b.significand, 0, a.exponent - b.exponent);
    std::uint64_t hi = a.significand;
    std::uint64_t lo = 0;
    int exponent = a.exponent;
    if (a.negative == b.negative) {
        lo = small.lo;
        hi = a.significand + small.hi;
        const bool carry = hi < small.hi;
        if (carry) {
            const wide::U128 halved = wide::ShiftRightJamming(hi, lo, 1);
            hi = halved.hi | kIntegerBit;
            lo = halved.lo;
            ++exponent;
        }
        return RoundAndPack(a.negative, exponent, hi, lo);
    }
    const std::uint64_t borrowLo = small.lo != 0 ? 1u : 0u;
    lo = 0 - small.lo;
    hi = hi - small.hi - borrowLo;
    if (hi == 0 && lo == 0) return Exact(Extended{});  // x - x is +0 when rounding to nearest
    // Cancellation: bring the leading one back to bit 63 of hi.
    const int shift = hi != 0 ? std::countl_zero(hi) : 64 + std::countl_zero(lo);
    if (shift >= 64) {
        hi = lo << (shift - 64);
        lo = 0;
    } else if (shift > 0) {
        hi = (hi << shift) | (lo >> (64 - shift));
        lo <<= shift;
    }
    return RoundAndPack(a.negative, exponent - shift, hi, lo);
}

Checked<Extended> MultiplyFinite(const Unpacked& a, const Unpacked& b) {
    const bool negative = a.negative != b.negative;
    const wide::U128 product = wide::Multiply(a.significand, b.significand);
    // The product of two significands in [1, 2) lies in [1, 4).
    if ((product.hi & kIntegerBit) != 0) {
        return RoundAndPack(negative, a.exponent + b.exponent + 1, product.hi, product.lo);
    }
    return RoundAndPack(negative, a.exponent + b.exponent, (product.hi << 1) | (product.lo >> 63), product.lo << 1);
}

}  // namespace

// ---------------------------------------------------------------- construction

Extended::Extended(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const auto exponent = static_cast<unsigned>((bits >> 52) & 0x7FFu);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (exponent == 0x7FF) {
        // An infinity, or a NaN with its payload at the top of the fraction.
        *this = FromBits(negative, kExtendedMaxExponent, kIntegerBit | (fraction << 11));
        if (fraction != 0) significand_ |= kQuietBit;
        return;
    }
    if (exponent == 0) {
        if (fraction == 0) {
            *this = FromBits(negative, 0, 0);
            return;
        }
        // A subnormal double is a normal extended number.
        const int shift = std::countl_zero(fraction);
        *this = FromBits(negative, static_cast<unsigned>(kExtendedBias - 1011 - shift), fraction << shift);
        return;
    }
    *this = FromBits(negative, exponent - 1023 + kExtendedBias, kIntegerBit | (fraction << 11));
}

Extended::Extended(std::int64_t value, int) {
    if (value == 0) return;
    const bool negative = value < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const int shift = std::countl_zero(magnitude);
    *this = FromBits(negative, static_cast<unsigned>(kExtendedBias + 63 - shift), magnitude << shift);
}

std::partial_ordering operator<=>(Extended a, Extended b) {
    if (a.IsNaN() || b.IsNaN()) return std::partial_ordering::unordered;
    const Unpacked ua = Unpack(a), ub = Unpack(b);
    if (ua.kind == Kind::Unsupported || ub.kind == Kind::Unsupported) return std::partial_ordering::unordered;
    const bool aZero = ua.kind == Kind::Zero, bZero = ub.kind == Kind::Zero;
    if (aZero && bZero) return std::partial_ordering::equivalent;
    // Signs first (a zero counts as neither), then magnitudes.
    const int aSign = aZero ? 0 : (ua.negative ? -1 : 1);
    const int bSign = bZero ? 0 : (ub.negative ? -1 : 1);
    if (aSign != bSign) return aSign < bSign ? std::partial_ordering::less : std::partial_ordering::greater;
    const auto magnitude = [](const Unpacked& u) {
        // Infinities above every finite exponent.
        return u.kind == Kind::Infinity ? Unpacked{u.kind, u.negative, 1 << 20, 0} : u;
    };
    const Unpacked ma = magnitude(ua), mb = magnitude(ub);
    if (ma.exponent == mb.exponent && ma.significand == mb.significand) return std::partial_ordering::equivalent;
    const bool aSmaller = MagnitudeLess(ma, mb);
    return (aSmaller != (aSign < 0)) ? std::partial_ordering::less : std::partial_ordering::greater;
}

// ---------------------------------------------------------------- the four operations

Checked<Extended> Add(Extended a, Extended b) {
    if (IsNormal(a) && IsNormal(b)) [[likely]] return AddFinite(UnpackNormal(a), UnpackNormal(b));
    if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
    const Unpacked ua = Unpack(a), ub = Unpack(b);
    if (ua.kind == Kind::Unsupported || ub.kind == Kind::Unsupported) return InvalidResult();
    if (ua.kind == Kind::Infinity || ub.kind == Kind::Infinity) {
        if (ua.kind == Kind::Infinity && ub.kind == Kind::Infinity && ua.negative != ub.negative) return InvalidResult();
        return Exact(ua.kind == Kind::Infinity ? a : b);
    }
    if (ua.kind == Kind::Zero && ub.kind == Kind::Zero) {
        return Exact(Extended::FromBits(ua.negative && ub.negative, 0, 0));
    }
    if (ua.kind == Kind::Zero) return Exact(b);
    if (ub.kind == Kind::Zero) return Exact(a);
    return AddFinite(ua, ub);
}

Checked<Extended> Subtract(Extended a, Extended b) {
    if (IsNormal(a) && IsNormal(b)) [[likely]] return AddFinite(UnpackNormal(a), UnpackNormal(-b));
    // A NaN keeps its sign: decide before the subtrahend's sign is flipped.
    if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
    return Add(a, -b);
}

Checked<Extended> Multiply(Extended a, Extended b) {
    if (IsNormal(a) && IsNormal(b)) [[likely]] return MultiplyFinite(UnpackNormal(a), UnpackNormal(b));
    if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
    const Unpacked ua = Unpack(a), ub = Unpack(b);
    if (ua.kind == Kind::Unsupported || ub.kind == Kind::Unsupported) return InvalidResult();
    const bool negative = ua.negative != ub.negative;
    if (ua.kind == Kind::Infinity || ub.kind == Kind::Infinity) {
        if (ua.kind == Kind::Zero || ub.kind == Kind::Zero) return InvalidResult();
        return Exact(Extended::Infinity(negative));
    }
    if (ua.kind == Kind::Zero || ub.kind == Kind::Zero) return Exact(Extended::FromBits(negative, 0, 0));
    return MultiplyFinite(ua, ub);
}

Checked<Extended> Divide(Extended a, Extended b) {
    if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
    const Unpacked ua = Unpack(a), ub = Unpack(b);
    if (ua.kind == Kind::Unsupported || ub.kind == Kind::Unsupported) return InvalidResult();
    const bool negative = ua.negative != ub.negative;
    if (ua.kind == Kind::Infinity) {
        if (ub.kind == Kind::Infinity) return InvalidResult();
        return Exact(Extended::Infinity(negative));
    }
    if (ub.kind == Kind::Infinity) return Exact(Extended::FromBits(negative, 0, 0));
    if (ub.kind == Kind::Zero) {
        if (ua.kind == Kind::Zero) return InvalidResult();
        return Fault(Extended::Infinity(negative), FloatingPointFault::DivisionByZero);
    }
    if (ua.kind == Kind::Zero) return Exact(Extended::FromBits(negative, 0, 0));

    // A quotient of two significands in [1, 2) lies in (1/2, 2): scale the
    // dividend so that the 64-bit quotient has its top bit set.
    std::uint64_t remainder = 0;
    std::uint64_t quotient = 0;
    int exponent = ua.exponent - ub.exponent;
    if (ua.significand >= ub.significand) {
        quotient = wide::Divide(ua.significand >> 1, ua.significand << 63, ub.significand, remainder);
    } else {
        quotient = wide::Divide(ua.significand, 0, ub.significand, remainder);
        --exponent;
    }
    // Another 64 bits of the quotient for the rounding, the rest as one sticky bit.
    std::uint64_t extra = 0;
    if (remainder != 0) {
        std::uint64_t rest = 0;
        extra = wide::Divide(remainder, 0, ub.significand, rest);
        if (rest != 0) extra |= 1u;
    }
    return RoundAndPack(negative, exponent, quotient, extra);
}

// ---------------------------------------------------------------- conversions

Checked<double> ToDouble(Extended value) {
    const Unpacked u = Unpack(value);
    const std::uint64_t sign = u.negative ? std::uint64_t{1} << 63 : 0;
    const auto pack = [](std::uint64_t bits) {
        double result = 0;
        std::memcpy(&result, &bits, sizeof result);
        return result;
    };
    switch (u.kind) {
    case Kind::Zero: return {pack(sign), std::nullopt};
    case Kind::Infinity: return {pack(sign | (std::uint64_t{0x7FF} << 52)), std::nullopt};
    case Kind::Unsupported: return {pack(0xFFF8000000000000u), FloatingPointFault::InvalidOperation};
    case Kind::NaN: {
        // The top of the payload survives; a signalling NaN is quietened.
        const bool signalling = (value.Significand() & kQuietBit) == 0;
        const std::uint64_t payload = ((value.Significand() >> 11) & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 51);
        const double nan = pack(sign | (std::uint64_t{0x7FF} << 52) | payload);
        if (signalling) return {nan, FloatingPointFault::InvalidOperation};
        return {nan, std::nullopt};
    }
    case Kind::Finite: break;
    }
    // Keep 53 bits, or fewer where the result is a subnormal double.
    int exponent = u.exponent;
    const int dropped = exponent >= -1022 ? 11 : 11 + (-1022 - exponent);
    const wide::U128 split = wide::ShiftRightJamming(u.significand, 0, dropped);
    std::uint64_t kept = split.hi;
    const std::uint64_t extra = split.lo;
    if (extra > kHalf || (extra == kHalf && (kept & 1u) != 0)) ++kept;
    std::uint64_t biased = 0;
    if (exponent >= -1022) {
        if (kept >> 53) {
            kept >>= 1;
            ++exponent;
        }
        if (exponent > 1023) {
            return {pack(sign | (std::uint64_t{0x7FF} << 52)), FloatingPointFault::Overflow};
        }
        biased = static_cast<std::uint64_t>(exponent + 1023);
    } else {
        // A subnormal double; rounding up may make it the smallest normal one.
        biased = (kept >> 52) != 0 ? 1 : 0;
    }
    return {pack(sign | (biased << 52) | (kept & ((std::uint64_t{1} << 52) - 1))), std::nullopt};
}

Checked<std::int32_t> ToInt32(Extended value) {
    constexpr std::int32_t kIndefinite = std::numeric_limits<std::int32_t>::min();
    const Unpacked u = Unpack(value);
    if (u.kind == Kind::Zero) return {0, std::nullopt};
    if (u.kind != Kind::Finite) return {kIndefinite, FloatingPointFault::InvalidOperation};
    if (u.exponent > 31) return {kIndefinite, FloatingPointFault::InvalidOperation};
    // Integer part and the fraction below it, as a 64-bit fraction.
    std::uint64_t integer = 0;
    std::uint64_t fraction = 0;
    if (u.exponent >= 0) {
        integer = u.significand >> (63 - u.exponent);
        fraction = u.exponent == 63 ? 0 : u.significand << (u.exponent + 1);
    } else {
        fraction = wide::ShiftRightJamming(0, u.significand, -1 - u.exponent).lo;
    }
    if (fraction > kHalf || (fraction == kHalf && (integer & 1u) != 0)) ++integer;
    const std::uint64_t limit = u.negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
    if (integer > limit) return {kIndefinite, FloatingPointFault::InvalidOperation};
    const auto magnitude = static_cast<std::int64_t>(integer);
    return {static_cast<std::int32_t>(u.negative ? -magnitude : magnitude), std::nullopt};
}

// ---------------------------------------------------------------- the program's arithmetic

void RaiseFault(FloatingPointFault fault) {
    throw FloatingPointError(fault);
}

namespace {
Extended Checks(Checked<Extended> result) {
    if (result.fault) RaiseFault(*result.fault);
    if (result.value.IsNaN()) RaiseFault(FloatingPointFault::InvalidOperation);
    return result.value;
}
}  // namespace

Extended operator+(Extended a, Extended b) { return Checks(Add(a, b)); }
Extended operator-(Extended a, Extended b) { return Checks(Subtract(a, b)); }
Extended operator*(Extended a, Extended b) { return Checks(Multiply(a, b)); }
Extended operator/(Extended a, Extended b) { return Checks(Divide(a, b)); }

double StoreDouble(Extended value) {
    if (value.IsNaN()) RaiseFault(FloatingPointFault::InvalidOperation);
    const Checked<double> stored = ToDouble(value);
    if (stored.fault) RaiseFault(*stored.fault);
    return stored.value;
}

std::int32_t RoundToInt32(Extended value) {
    const Checked<std::int32_t> rounded = ToInt32(value);
    if (rounded.fault) RaiseFault(*rounded.fault);
    return rounded.value;
}

}  // namespace lagrange
