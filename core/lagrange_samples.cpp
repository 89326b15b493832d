#include "lagrange_samples.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "float48.h"
#include "sample_estimates.h"

namespace lagrange {
namespace {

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

// The workspace's vectors, taken over for the loops of one evaluation and
// handed back at its end, whichever way that comes. Held as the evaluation's
// own vectors, their addresses stay in memory rather than taking up registers
// across the loops, which keeps the loops as fast as with vectors made for
// each Draw.
struct Borrowed {
    explicit Borrowed(SampleWorkspace& from)
        : owner(from),
          x(std::move(from.x)),
          y(std::move(from.y)),
          difference(std::move(from.difference)),
          reciprocal(std::move(from.reciprocal)) {}
    ~Borrowed() {
        owner.x = std::move(x);
        owner.y = std::move(y);
        owner.difference = std::move(difference);
        owner.reciprocal = std::move(reciprocal);
    }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;

    SampleWorkspace& owner;
    std::vector<double> x, y, difference, reciprocal;
};

}  // namespace

std::optional<SampleRun> EvaluateSamples(std::span<const Extended> nodeX, std::span<const Extended> nodeY,
                                         std::span<const Extended> xs, std::span<Extended> ys,
                                         SampleWorkspace& work, std::uint64_t turnMargin) {
    using namespace estimates;
    const std::size_t n = nodeX.size();
    const std::size_t samples = xs.size();

    // Six-byte values are doubles exactly.
    work.ReserveNodes(n);
    for (std::size_t k = 0; k < n; ++k) {
        work.x[k] = ToDouble(nodeX[k]).value;
        work.y[k] = ToDouble(nodeY[k]).value;
    }
    const auto sorted = work.sorted.begin();
    const auto sortedEnd = sorted + static_cast<std::ptrdiff_t>(n);
    std::copy_n(work.x.begin(), n, sorted);
    std::sort(sorted, sortedEnd);
    // Two nodes with one abscissa: a zero divisor, left to the plain loop.
    if (std::adjacent_find(sorted, sortedEnd) != sortedEnd) return std::nullopt;
    work.ReserveReciprocals(n);

    Borrowed storage(work);
    const std::vector<double>& x = storage.x;
    const std::vector<double>& yd = storage.y;
    std::vector<double>& difference = storage.difference;
    std::vector<double>& reciprocal = storage.reciprocal;

    // 1 / (x_i - x_j) for every pair: the same for every sample.
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            if (j != i) reciprocal[i * n + j] = Reciprocal(x[i], x[j]);
        }
    }

    // Blocks of samples, small at first: a point set that overflows in its first
    // sample (as most sets of some hundred points do) costs no more than that
    // sample; later blocks are wide enough to keep the processor busy.
    constexpr std::size_t kWidestBlock = SampleWorkspace::kWidestBlock;
    std::array<double, kWidestBlock> L{};
    std::array<bool, kWidestBlock> overflow{};
    std::array<double, kWidestBlock> sum{};

    SampleRun run;
    for (std::size_t first = 0, width = 1; first < samples; first += width, width = std::min(2 * width, kWidestBlock)) {
        const std::size_t count = std::min(width, samples - first);
        std::array<double, kWidestBlock> xd{};
        for (std::size_t s = 0; s < count; ++s) xd[s] = ToDouble(xs[first + s]).value;
        for (std::size_t j = 0; j < n; ++j) {
            for (std::size_t s = 0; s < count; ++s) difference[j * kWidestBlock + s] = Difference(xd[s], x[j]);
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
                // interleave freely. Each estimate lies within
                // kStepErrorBound units of its last place of the exact step;
                // unless it lies within the margin of a point where the
                // six-byte rounding turns, both round to the same six-byte
                // value (see sample_estimates.h).
                for (std::size_t s = 0; s < count; ++s) {
                    const double estimate = StepEstimate(dx[s], L[s], inverse);
                    if (!RoundToSixBytes(estimate, L[s], turnMargin)) [[unlikely]] {
                        // A zero product stays zero; otherwise the estimate is
                        // close to a turn, or out of the six-byte range.
                        bool overflowed = false;
                        L[s] = estimate == 0.0 ? 0.0 : ExactStep(xs[first + s], nodeX[j], nodeX[i], L[s], overflowed);
                        overflow[s] = overflow[s] || overflowed;
                    }
                }
            }
            // sum := six-byte(L * y_i + sum), estimated the same way unless
            // the sum cancels too much of its terms for the estimate's bound.
            const double y = yd[i];
            for (std::size_t s = 0; s < count; ++s) {
                const SumEstimate estimate = EstimateSum(L[s], y, sum[s]);
                if (estimate.cancels || !RoundToSixBytes(estimate.value, sum[s], turnMargin)) [[unlikely]] {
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
