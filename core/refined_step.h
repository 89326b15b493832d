#pragma once

#include <bit>
#include <cstdint>
#include <optional>

#include "sample_estimates.h"

// A second try at a basis step the double estimate could not decide, before
// the exact step in the software extended format: the step in double-double
// arithmetic, some 100 bits where the estimate has 53. It decides all but the
// steps that come out within 16 units of the extended format's last place of a
// turn of the six-byte rounding (save the exact ties it can vouch for), at
// about an eighth of the exact step's cost.
namespace lagrange::estimates {

// A value as the unevaluated sum hi + lo, |lo| at most half an ulp of hi.
struct DoubleDouble {
    double hi;
    double lo;
};

// a + b exactly (Knuth's two-sum: no condition on the operands).
inline DoubleDouble TwoSum(double a, double b) {
    const double sum = a + b;
    const double bPart = sum - a;
    const double aPart = sum - bPart;
    return {sum, (a - aPart) + (b - bPart)};
}

// a + b exactly where |a| >= |b| or a is zero.
inline DoubleDouble FastTwoSum(double a, double b) {
    const double sum = a + b;
    return {sum, b - (sum - a)};
}

// a * b exactly (Dekker's product, from halves of 26 bits: no fused
// multiply-add, which the build leaves out so that every platform computes
// alike, and which is a slow library call where the processor has none).
// Exact while the halves neither overflow nor underflow, which holds far
// beyond the magnitudes of a step (2^-300 to 2^430).
inline DoubleDouble TwoProduct(double a, double b) {
    constexpr double kSplitter = 134217729.0;  // 2^27 + 1
    const auto split = [](double v) {
        const double scaled = kSplitter * v;
        const double high = scaled - (scaled - v);
        return DoubleDouble{high, v - high};
    };
    const DoubleDouble as = split(a);
    const DoubleDouble bs = split(b);
    const double product = a * b;
    const double error = ((as.hi * bs.hi - product) + as.hi * bs.lo + as.lo * bs.hi) + as.lo * bs.lo;
    return {product, error};
}

// Whether hi + lo, the exact product of two doubles, has at most 64
// significant bits: from the top of hi down to the lowest set bit, which is
// lo's (hi is a multiple of its ulp, |lo| less than it). Counts one bit more
// than there may be where hi has rounded up to a power of two, which only
// leaves a step to the exact one.
inline bool ProductFitsIn64Bits(const DoubleDouble& product) {
    if (product.lo == 0.0) return true;
    const std::uint64_t hi = BitsOf(product.hi);
    const std::uint64_t lo = BitsOf(product.lo);
    const int top = static_cast<int>((hi >> 52) & 0x7FF);
    const int loExponent = static_cast<int>((lo >> 52) & 0x7FF);
    const std::uint64_t loSignificand = (lo & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int lowest = loExponent - 52 + std::countr_zero(loSignificand);
    return top - lowest < 64;
}

// How far the step's exact result (four roundings to 64 bits, each within
// 2^-64 of its value, so within 4.0001 * 2^-64 of the real quotient) and the
// double-double quotient (within about 2^-100 of it) may lie apart, with the
// rounding of their distance to a turn: less than 2^-61.9 of the quotient,
// which the allowance exceeds four times.
inline constexpr double kRefinedStepAllowance = 0x1p-60;

// The basis step L := six-byte(((x - xj) * L) / (xi - xj)) as the exact step
// rounds it, from six-byte operands held in doubles; nothing where that cannot
// be decided here: the quotient lies within the allowance of a turn without
// lying exactly on it, or its rounding overflows the six-byte range (the exact
// step then reports the overflow). L and x - xj must not be zero;
// `reciprocal` is 1 / (xi - xj) rounded to a double, as the estimates use it.
//
// A quotient exactly on a turn is common where the points lie on a coarse
// binary grid; it goes away from zero, as in the exact step, if that step
// computes it exactly: where the differences are doubles, their product has
// at most 64 bits and the quotient is a double, each of the step's roundings
// to 64 bits leaves its value as it is.
inline std::optional<double> RefinedStep(double x, double xj, double xi, double L, double reciprocal) {
    const DoubleDouble difference = TwoSum(x, -xj);
    const DoubleDouble divisor = TwoSum(xi, -xj);

    // The product, to within 2^-104 of it.
    const DoubleDouble head = TwoProduct(difference.hi, L);
    const DoubleDouble product = FastTwoSum(head.hi, head.lo + difference.lo * L);

    // The quotient: a first one, within a few ulps, from the reciprocal (no
    // division: it would take as long as all the rest); the remainder it
    // leaves, its largest part exact as it lies so close to the product; and
    // the correction of the first quotient by the remainder.
    const double first = product.hi * reciprocal;
    const DoubleDouble back = TwoProduct(first, divisor.hi);
    const double remainder = (((product.hi - back.hi) - back.lo) + product.lo) - first * divisor.lo;
    const DoubleDouble quotient = FastTwoSum(first, remainder * reciprocal);

    // The turn of the six-byte rounding in the quotient's 40-bit cell: the
    // others lie thousands of ulps away. Its distance from hi is exact.
    const std::uint64_t bits = BitsOf(quotient.hi);
    const std::uint64_t truncated = bits & ~kDroppedMask;
    const double turn = DoubleOf(truncated | kDroppedHalf);
    const double beyond = (quotient.hi - turn) + quotient.lo;
    const double allowance = kRefinedStepAllowance * (quotient.hi < 0 ? -quotient.hi : quotient.hi);
    bool awayFromZero = (beyond > 0) == (quotient.hi > 0);
    if (!(beyond > allowance || beyond < -allowance)) {
        // Exactly on the turn, with every rounding of the step exact: the
        // differences are doubles, the product has at most 64 bits, and the
        // turn times the divisor is the product.
        if (difference.lo != 0.0 || divisor.lo != 0.0 || !ProductFitsIn64Bits(head)) return std::nullopt;
        const DoubleDouble turnTimesDivisor = TwoProduct(turn, divisor.hi);
        if (turnTimesDivisor.hi != head.hi || turnTimesDivisor.lo != head.lo) return std::nullopt;
        awayFromZero = true;
    }

    // Past the turn (away from zero): up to the next six-byte value, carrying
    // into the exponent where the 40 bits are all ones. Below the six-byte
    // range the stored value is a plain +0.
    const std::uint64_t rounded = awayFromZero ? truncated + (kDroppedMask + 1) : truncated;
    const std::uint64_t exponent = (rounded >> 52) & 0x7FF;
    if (exponent < kLowestExponent) return 0.0;
    if (exponent - kLowestExponent > kExponentSpan) return std::nullopt;
    return DoubleOf(rounded);
}

}  // namespace lagrange::estimates
