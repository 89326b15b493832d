#include "lagrange_samples.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "float48.h"

namespace lagrange {
namespace {

static_assert(std::numeric_limits<double>::is_iec559, "the fast steps rely on IEEE double arithmetic");

// A six-byte value is a double whose significand ends in 13 zero bits and
// whose exponent lies in -128..126: biased as a double, 895..1149.
constexpr std::uint64_t kDroppedMask = 0x1FFF;
constexpr std::uint64_t kDroppedHalf = 0x1000;
constexpr std::uint64_t kLowestExponent = 1023 - 128;
constexpr std::uint64_t kExponentSpan = 126 + 128;

// The estimate below is within 6 units of its last place from the exact
// quotient; a margin of 8 around the six-byte rounding point is safe.
constexpr std::uint64_t kMargin = 8;

// One step of a basis product, L := six-byte( ((x - x_j) * L) / (x_i - x_j) )
// with the product and quotient rounded to 64 bits as the extended format
// does, computed exactly. Used where the fast estimate cannot decide; reports
// an overflow of the six-byte store instead of raising it.
double ExactStep(Extended x, Extended xj, Extended xi, double L, bool& overflow) {
    const Extended product = Multiply(Subtract(x, xj).value, Extended(L)).value;
    const float48::RoundedBits stored = float48::TryRoundTo40Bits(Divide(product, Subtract(xi, xj).value).value);
    if (stored.overflow) {
        overflow = true;
        return 0.0;
    }
    return ToDouble(float48::Widen(stored)).value;
}

// The sum step, sum := six-byte( (L * y_i) + sum ) with the product and the
// sum rounded to 64 bits as the extended format does, computed exactly.
double ExactSumStep(double L, Extended y, double sum, bool& overflow) {
    const Extended term = Multiply(Extended(L), y).value;
    const float48::RoundedBits stored = float48::TryRoundTo40Bits(Add(term, Extended(sum)).value);
    if (stored.overflow) {
        overflow = true;
        return 0.0;
    }
    return ToDouble(float48::Widen(stored)).value;
}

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

// Rounds a double to six bytes unless that cannot be decided from it: returns
// false when its 13 dropped bits lie within the margin of the rounding's
// turning point, or when the result falls out of the six-byte range (or is
// zero). Halves go away from zero: adding half of the dropped bits' range to
// the magnitude does that, a carry moving into the exponent.
inline bool RoundToSixBytes(double estimate, double& stored) {
    const auto bits = BitsOf(estimate);
    const std::uint64_t rounded = (bits + kDroppedHalf) & ~kDroppedMask;
    const std::uint64_t exponent = (rounded >> 52) & 0x7FF;
    const bool nearTurn = (bits & kDroppedMask) - (kDroppedHalf - kMargin) <= 2 * kMargin;
    if (nearTurn || exponent - kLowestExponent > kExponentSpan) [[unlikely]] return false;
    stored = DoubleOf(rounded);
    return true;
}

}  // namespace

std::optional<SampleRun> EvaluateSamples(std::span<const Extended> nodeX, std::span<const Extended> nodeY,
                                         std::span<const Extended> xs, std::span<Extended> ys) {
    const std::size_t n = nodeX.size();
    const std::size_t samples = xs.size();

    // Six-byte values are doubles exactly.
    std::vector<double> x(n);
    std::vector<double> yd(n);
    for (std::size_t k = 0; k < n; ++k) {
        x[k] = ToDouble(nodeX[k]).value;
        yd[k] = ToDouble(nodeY[k]).value;
    }
    std::vector<double> sorted = x;
    std::sort(sorted.begin(), sorted.end());
    // Two nodes with one abscissa: a zero divisor, left to the plain loop.
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return std::nullopt;

    // 1 / (x_i - x_j) for every pair: the same for every sample.
    std::vector<double> reciprocal(n * n);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            if (j != i) reciprocal[i * n + j] = 1.0 / (x[i] - x[j]);
        }
    }

    // Blocks of samples, small at first: a point set that overflows in its first
    // sample (as most sets of some hundred points do) costs no more than that
    // sample; later blocks are wide enough to keep the processor busy.
    constexpr std::size_t kWidestBlock = 16;
    std::vector<double> difference(n * kWidestBlock);
    std::array<double, kWidestBlock> L{};
    std::array<bool, kWidestBlock> overflow{};
    std::array<double, kWidestBlock> sum{};

    SampleRun run;
    for (std::size_t first = 0, width = 1; first < samples; first += width, width = std::min(2 * width, kWidestBlock)) {
        const std::size_t count = std::min(width, samples - first);
        std::array<double, kWidestBlock> xd{};
        for (std::size_t s = 0; s < count; ++s) xd[s] = ToDouble(xs[first + s]).value;
        for (std::size_t j = 0; j < n; ++j) {
            for (std::size_t s = 0; s < count; ++s) difference[j * kWidestBlock + s] = xd[s] - x[j];
        }
        std::fill_n(sum.begin(), count, 0.0);
        std::fill_n(overflow.begin(), count, false);

        for (std::size_t i = 0; i < n; ++i) {
            std::fill_n(L.begin(), count, 1.0);
            for (std::size_t j = 0; j < n; ++j) {
                if (j == i) continue;
                const double inverse = reciprocal[i * n + j];
                const double* dx = &difference[j * kWidestBlock];
                // The steps of different samples are independent and
                // interleave freely. Each estimates the quotient in doubles:
                // five roundings to 53 bits put it within 6 units of its last
                // place of the exact value, while the exact step's roundings to
                // 64 bits stay far below that. Unless the estimate lies that
                // close to a point where the six-byte rounding turns, both round
                // to the same six-byte value, and adding half of the dropped 13
                // bits' range to the magnitude rounds it (halves away from
                // zero, a carry moving into the exponent).
                for (std::size_t s = 0; s < count; ++s) {
                    const double estimate = (dx[s] * L[s]) * inverse;
                    if (!RoundToSixBytes(estimate, L[s])) [[unlikely]] {
                        // A zero product stays zero; otherwise the estimate is
                        // close to a turn, or out of the six-byte range.
                        bool overflowed = false;
                        L[s] = estimate == 0.0 ? 0.0 : ExactStep(xs[first + s], nodeX[j], nodeX[i], L[s], overflowed);
                        overflow[s] = overflow[s] || overflowed;
                    }
                }
            }
            // sum := six-byte(L * y_i + sum), estimated the same way. The two
            // roundings of the estimate stay within 3 units of its last place
            // of the exact value as long as the sum does not cancel more than
            // half of its terms' magnitude; otherwise the step is done exactly.
            const double y = yd[i];
            for (std::size_t s = 0; s < count; ++s) {
                const double product = L[s] * y;
                const double estimate = product + sum[s];
                const bool cancels = 2 * std::fabs(estimate) < std::fabs(product) + std::fabs(sum[s]);
                if (cancels || !RoundToSixBytes(estimate, sum[s])) [[unlikely]] {
                    bool overflowed = false;
                    sum[s] = ExactSumStep(L[s], nodeY[i], sum[s], overflowed);
                    overflow[s] = overflow[s] || overflowed;
                }
            }
        }

        // The plain evaluation stops at the first sample that overflows.
        for (std::size_t s = 0; s < count; ++s) {
            if (overflow[s]) {
                run.fault = FloatingPointFault::Overflow;
                return run;
            }
            ys[first + s] = Extended(sum[s]);
            ++run.computed;
        }
    }
    return run;
}

}  // namespace lagrange
