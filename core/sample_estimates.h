#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// The double estimates the fast Draw (EvaluateSamples) settles its steps from,
// and the six-byte rounding it applies to them. They live here, inline, so
// that the test of their error bound measures the very code the Draw runs.
namespace lagrange::estimates {

static_assert(std::numeric_limits<double>::is_iec559, "the fast steps rely on IEEE double arithmetic");

// How far an estimate may lie from its exact step (the extended computation,
// with its roundings to 64 bits, before the six-byte rounding), in units of the
// estimate's last place. A basis step's estimate goes through five roundings
// to 53 bits (the two differences, the reciprocal, the two products), each off
// by at most 2^-53 of its result, which adds up to less than 5.01 units with
// the exact step's own roundings to 64 bits. A sum step's two roundings stay
// within 2.5 units as long as the sum keeps at least half of its terms'
// magnitude (see SumEstimate::cancels): the product is then at most 1.5 times
// the sum.
inline constexpr double kStepErrorBound = 6.0;
inline constexpr double kSumErrorBound = 3.0;

// An estimate whose 13 dropped bits lie within this many units of the point
// where the six-byte rounding turns is not trusted: the exact step may lie on
// the other side. The estimate and the exact value can only round differently
// when they are at least margin + 1 units apart, so any margin at or above the
// bounds is safe; 8 leaves room to spare.
inline constexpr std::uint64_t kTurnMargin = 8;
static_assert(kTurnMargin >= kStepErrorBound && kTurnMargin >= kSumErrorBound);

// One step of a basis product, L := ((x - x_j) * L) / (x_i - x_j), with the
// divisor's reciprocal computed once for all samples.
inline double Difference(double x, double xj) { return x - xj; }
inline double Reciprocal(double xi, double xj) { return 1.0 / (xi - xj); }
inline double StepEstimate(double difference, double L, double reciprocal) { return (difference * L) * reciprocal; }

// The sum step, sum := L * y_i + sum. `cancels` when the sum keeps less than
// half of its terms' magnitude: the bound above does not hold then, and the
// step must be done exactly.
struct SumEstimate {
    double value;
    bool cancels;
};
inline SumEstimate EstimateSum(double L, double y, double sum) {
    const double product = L * y;
    const double value = product + sum;
    return {value, 2 * std::fabs(value) < std::fabs(product) + std::fabs(sum)};
}

// A six-byte value is a double whose significand ends in 13 zero bits and
// whose exponent lies in -128..126: biased as a double, 895..1149.
inline constexpr std::uint64_t kDroppedMask = 0x1FFF;
inline constexpr std::uint64_t kDroppedHalf = 0x1000;
inline constexpr std::uint64_t kLowestExponent = 1023 - 128;
inline constexpr std::uint64_t kExponentSpan = 126 + 128;

// A double's bits and back. (memcpy, not std::bit_cast: the C++ library of the
// WebAssembly build has no bit_cast yet; compilers turn both into one move.)
inline std::uint64_t BitsOf(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
inline double DoubleOf(std::uint64_t bits) {
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Rounds an estimate to six bytes unless that cannot be decided from it:
// returns false when its 13 dropped bits lie within `margin` units of the
// rounding's turning point, or when the result falls out of the six-byte range
// (or is zero). Halves go away from zero: adding half of the dropped bits'
// range to the magnitude does that, a carry moving into the exponent.
inline bool RoundToSixBytes(double estimate, double& stored, std::uint64_t margin = kTurnMargin) {
    const auto bits = BitsOf(estimate);
    const std::uint64_t rounded = (bits + kDroppedHalf) & ~kDroppedMask;
    const std::uint64_t exponent = (rounded >> 52) & 0x7FF;
    const bool nearTurn = (bits & kDroppedMask) - (kDroppedHalf - margin) <= 2 * margin;
    if (nearTurn || exponent - kLowestExponent > kExponentSpan) [[unlikely]] return false;
    stored = DoubleOf(rounded);
    return true;
}

}  // namespace lagrange::estimates
