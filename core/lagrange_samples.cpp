#include "lagrange_samples.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "exact_steps.h"
#include "float48.h"
#include "refined_step.h"
#include "sample_estimates.h"

// Vectors of AVX2 lanes stay inside code compiled for AVX2 (see
// sample_estimates.h).
#pragma GCC diagnostic ignored "-Wpsabi"

namespace lagrange {
namespace {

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

// One block of samples in flight: its place, the evaluation's inputs, and
// what the block's samples came to.
struct Block {
    std::span<const Extended> nodeX, nodeY;
    const double* x;           // n nodes' abscissae as doubles
    const double* y;           // and their ordinates
    const double* reciprocal;  // n * n
    const double* difference;  // x_s - x_j at j * kWidestBlock + s
    const double* sampleX;     // the block's abscissae
    std::size_t n = 0;
    std::size_t count = 0;  // how many samples the block has
    std::uint64_t margin = estimates::kTurnMargin;
    bool sampleOnNode = false;  // some sample of the block is a node's abscissa
    static constexpr std::size_t kWidestBlock = SampleWorkspace::kWidestBlock;
    std::array<double, kWidestBlock> sum{};
    std::array<bool, kWidestBlock> overflow{};
};

// The block's steps one sample at a time: the Draw as it was before its steps
// went into lanes, kept to measure the lanes against.
void StepBlockOneByOne(Block& b) {
    using namespace estimates;
    constexpr std::size_t kWidestBlock = Block::kWidestBlock;
    std::array<double, kWidestBlock> L{};
    const std::size_t count = b.count;
    for (std::size_t i = 0; i < b.n; ++i) {
        std::fill_n(L.begin(), count, 1.0);
        for (std::size_t j = 0; j < b.n; ++j) {
            if (j == i) continue;
            const double inverse = b.reciprocal[i * b.n + j];
            const double* dx = &b.difference[j * kWidestBlock];
            // The steps of different samples are independent and
            // interleave freely. Each estimate lies within
            // kStepErrorBound units of its last place of the exact step;
            // unless it lies within the margin of a point where the
            // six-byte rounding turns, both round to the same six-byte
            // value (see sample_estimates.h).
            for (std::size_t s = 0; s < count; ++s) {
                const double estimate = StepEstimate(dx[s], L[s], inverse);
                if (!RoundToSixBytes(estimate, L[s], b.margin)) [[unlikely]] {
                    // A zero product stays zero; otherwise the estimate is
                    // close to a turn, or out of the six-byte range.
                    bool overflowed = false;
                    L[s] = estimate == 0.0 ? 0.0
                                           : ExactStep(b.sampleX[s], b.nodeX[j], b.nodeX[i], L[s], overflowed);
                    b.overflow[s] = b.overflow[s] || overflowed;
                }
            }
        }
        // sum := six-byte(L * y_i + sum), estimated the same way unless
        // the sum cancels too much of its terms for the estimate's bound.
        const double y = b.y[i];
        for (std::size_t s = 0; s < count; ++s) {
            const SumEstimate estimate = EstimateSum(L[s], y, b.sum[s]);
            if (estimate.cancels || !RoundToSixBytes(estimate.value, b.sum[s], b.margin)) [[unlikely]] {
                bool overflowed = false;
                b.sum[s] = ExactSumStep(L[s], b.nodeY[i], b.sum[s], overflowed);
                b.overflow[s] = b.overflow[s] || overflowed;
            }
        }
    }
}

#if LAGRANGE_VECTOR_LANES
// The lanes of a block as doubles, and back.
using BlockLanes = std::array<double, Block::kWidestBlock>;
template <class L, std::size_t K>
using LaneArray = std::array<typename L::Doubles, K>;
// (Lane by lane rather than with memcpy: the compiler then keeps the vectors
// in registers, where a copy of their memory would make it keep them in
// memory throughout the loops.)
template <class L, std::size_t K>
[[gnu::always_inline]] inline BlockLanes Unpack(const LaneArray<L, K>& lanes) {
    BlockLanes doubles{};
    for (std::size_t k = 0; k < K; ++k) {
        for (std::size_t w = 0; w < L::kWidth; ++w) doubles[k * L::kWidth + w] = lanes[k][w];
    }
    return doubles;
}
template <class L, std::size_t K>
[[gnu::always_inline]] inline LaneArray<L, K> Pack(const BlockLanes& doubles) {
    LaneArray<L, K> lanes;
    for (std::size_t k = 0; k < K; ++k) lanes[k] = estimates::LoadLanes<typename L::Doubles>(&doubles[k * L::kWidth]);
    return lanes;
}

// Where the lanes leave some steps of a basis product undecided (a nonzero
// `undecided`): settles each of them from the basis values before the step,
// into `rounded`, the lanes' results, by the double-double step, or by the
// exact one where that cannot decide. (A zero step needs neither: a sample on
// node j, or a basis value already zero. The scalar estimate would decide no
// more than the lanes, whose test it is but for the top binade, which the
// double-double step decides as well.) Returns whether a lane came to zero.
[[gnu::noinline]] bool SettleSteps(Block& b, std::size_t i, std::size_t j, const BlockLanes& undecided,
                                   const BlockLanes& basis, BlockLanes& rounded) {
    bool zero = false;
    const double inverse = b.reciprocal[i * b.n + j];
    const double* dx = &b.difference[j * Block::kWidestBlock];
    // The undecided lanes as bits, taken one after the other: a test of each
    // lane would be a branch the processor mostly mispredicts.
    std::uint32_t lanes = 0;
    for (std::size_t s = 0; s < b.count; ++s) lanes |= (estimates::BitsOf(undecided[s]) != 0 ? 1u : 0u) << s;
    for (; lanes != 0; lanes &= lanes - 1) {
        const auto s = static_cast<std::size_t>(std::countr_zero(lanes));
        if (dx[s] == 0.0 || basis[s] == 0.0) {
            rounded[s] = 0.0;
        } else if (const auto refined = estimates::RefinedStep(b.sampleX[s], b.x[j], b.x[i], basis[s], inverse)) {
            rounded[s] = *refined;
        } else {
            bool overflowed = false;
            rounded[s] = ExactStep(b.sampleX[s], b.nodeX[j], b.nodeX[i], basis[s], overflowed);
            b.overflow[s] = b.overflow[s] || overflowed;
        }
        zero = zero || rounded[s] == 0.0;
    }
    return zero;
}

// The same for a sum step, which the lanes settle by a check of their own:
// every lane they left undecided (a nonzero `undecided`) is done exactly.
[[gnu::noinline]] void SettleSums(Block& b, std::size_t i, const BlockLanes& undecided, const BlockLanes& basis,
                                  const BlockLanes& sums, BlockLanes& rounded) {
    for (std::size_t s = 0; s < b.count; ++s) {
        if (estimates::BitsOf(undecided[s]) == 0) continue;
        bool overflowed = false;
        rounded[s] = ExactSumStep(basis[s], b.nodeY[i], sums[s], overflowed);
        b.overflow[s] = b.overflow[s] || overflowed;
    }
}

// The block's steps in K vectors of lanes: each step's estimates, their
// rounding and the test whether they decide it, for all lanes at once; the
// rare lanes they cannot decide are then settled one by one. Lanes beyond the
// block's samples repeat its last sample and are not used.
template <class L, std::size_t K>
[[gnu::always_inline]] inline void StepBlockInLanes(Block& b) {
    using namespace estimates;
    using Doubles = typename L::Doubles;
    using Words = typename L::Words;
    constexpr std::size_t W = L::kWidth;
    const LaneTurnTest<L> test(b.margin);
    const std::size_t n = b.n;
    LaneArray<L, K> sum;
    for (auto& lane : sum) lane = Doubles{};
    for (std::size_t i = 0; i < n; ++i) {
        LaneArray<L, K> basis;
        for (auto& lane : basis) lane = Doubles{} + 1.0;
        const double* row = b.reciprocal + i * n;
        // Steps j from `j` on, up to `end`, as long as the lanes decide them;
        // returns where they stopped, with that step's results in `rounded`.
        // No call inside: a call would make the compiler keep the loop's
        // values in memory, as it may change every vector register.
        // Zeros are decided in the lanes only where a sample lies on a node or
        // once a lane has come to zero by an underflow: otherwise no step can
        // give zero, and leaving zeros out of the lanes' test saves two
        // operations a vector.
        LaneArray<L, K> rounded;
        const auto stepWhileDecided = [&](auto zeroDecided, std::size_t j, std::size_t end)
                                          __attribute__((always_inline)) {
            constexpr bool kZeroDecided = decltype(zeroDecided)::value;
            // Local copies, which the compiler keeps in registers: it would
            // store the block's own arrays to memory at every step.
            LaneArray<L, K> current = basis;
            for (; j < end; ++j) {
                const double inverse = row[j];
                const double* dx = b.difference + j * Block::kWidestBlock;
                LaneArray<L, K> next;
                Words undecided{};
                for (std::size_t k = 0; k < K; ++k) {
                    const Doubles estimate = StepEstimate(LoadLanes<Doubles>(dx + k * W), current[k], inverse);
                    undecided |= RoundLanesToSixBytes<L, kZeroDecided>(estimate, next[k], test);
                }
                if (AnyLane(undecided)) [[unlikely]] {
                    rounded = next;
                    break;
                }
                current = next;
            }
            basis = current;
            return j;
        };
        bool zeros = b.sampleOnNode;
        const auto steps = [&](std::size_t j, std::size_t end) __attribute__((always_inline)) {
            const auto next = [&]() __attribute__((always_inline)) {
                return zeros ? stepWhileDecided(std::true_type{}, j, end) : stepWhileDecided(std::false_type{}, j, end);
            };
            while ((j = next()) < end) {
                // Which lanes were undecided: the step again, lane by lane.
                const double* dx = b.difference + j * Block::kWidestBlock;
                LaneArray<L, K> undecided;
                for (std::size_t k = 0; k < K; ++k) {
                    Doubles ignored;
                    const Doubles estimate = StepEstimate(LoadLanes<Doubles>(dx + k * W), basis[k], row[j]);
                    undecided[k] = As<Doubles>(RoundLanesToSixBytes<L>(estimate, ignored, test));
                }
                BlockLanes settled = Unpack<L, K>(rounded);
                zeros = SettleSteps(b, i, j, Unpack<L, K>(undecided), Unpack<L, K>(basis), settled) || zeros;
                basis = Pack<L, K>(settled);
                ++j;
            }
        };
        steps(0, i);
        steps(i + 1, n);

        LaneArray<L, K> flags;
        Words undecided{};
        for (std::size_t k = 0; k < K; ++k) {
            const Words lane = RoundSumLanesToSixBytes<L>(EstimateSumLanes<L>(basis[k], b.y[i], sum[k]), rounded[k], test);
            flags[k] = As<Doubles>(lane);
            undecided |= lane;
        }
        if (AnyLane(undecided)) [[unlikely]] {
            BlockLanes settled = Unpack<L, K>(rounded);
            SettleSums(b, i, Unpack<L, K>(flags), Unpack<L, K>(basis), Unpack<L, K>(sum), settled);
            rounded = Pack<L, K>(settled);
        }
        sum = rounded;
    }
    const BlockLanes sums = Unpack<L, K>(sum);
    std::copy_n(sums.begin(), b.count, b.sum.begin());
}

// As few vectors as hold the block's samples.
template <class L>
[[gnu::always_inline]] inline void StepBlockInLanes(Block& b) {
    constexpr std::size_t W = L::kWidth;
    static_assert(Block::kWidestBlock % (4 * W) == 0 && Block::kWidestBlock <= 8 * W);
    if (b.count <= W) {
        StepBlockInLanes<L, 1>(b);
    } else if (b.count <= 2 * W) {
        StepBlockInLanes<L, 2>(b);
    } else if (b.count <= 4 * W) {
        StepBlockInLanes<L, 4>(b);
    } else if constexpr (8 * W <= Block::kWidestBlock) {
        StepBlockInLanes<L, 8>(b);
    }
}

// Two lanes to a vector where the processor has vectors (SSE2, NEON,
// SIMD128); four where it has AVX2, compiled for it here alone, and chosen
// while the program runs, so that it still runs on any x86-64.
void StepBlockInNarrowLanes(Block& b) { StepBlockInLanes<estimates::Lanes>(b); }
#if LAGRANGE_AVX2_LANES
__attribute__((target("avx2"))) void StepBlockInWideLanes(Block& b) { StepBlockInLanes<estimates::WideLanes>(b); }
#endif
#endif  // LAGRANGE_VECTOR_LANES

}  // namespace

std::size_t LanesPerVector(SampleSteps steps) {
#if LAGRANGE_VECTOR_LANES
    if (steps == SampleSteps::OneByOne) return 1;
#if LAGRANGE_AVX2_LANES
    if (steps == SampleSteps::InLanes && estimates::ProcessorHasWideLanes()) return estimates::WideLanes::kWidth;
#endif
    return estimates::Lanes::kWidth;
#else
    static_cast<void>(steps);
    return 1;
#endif
}

std::optional<SampleRun> EvaluateSamples(std::span<const Extended> nodeX, std::span<const Extended> nodeY,
                                         std::span<const double> xs, std::span<double> ys,
                                         SampleWorkspace& work, std::uint64_t turnMargin, SampleSteps steps) {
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
    double* const difference = SampleWorkspace::FirstDifferenceRow(storage.difference);
    std::vector<double>& reciprocal = storage.reciprocal;

    // 1 / (x_i - x_j) for every pair: the same for every sample.
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            if (j != i) reciprocal[i * n + j] = Reciprocal(x[i], x[j]);
        }
    }

    Block block;
    block.nodeX = nodeX;
    block.nodeY = nodeY;
    block.x = storage.x.data();
    block.y = storage.y.data();
    block.reciprocal = reciprocal.data();
    block.difference = difference;
    block.n = n;
    block.margin = turnMargin;

    void (*stepBlock)(Block&) = StepBlockOneByOne;
#if LAGRANGE_VECTOR_LANES
    if (steps != SampleSteps::OneByOne) stepBlock = StepBlockInNarrowLanes;
#else
    static_cast<void>(steps);
#endif
#if LAGRANGE_AVX2_LANES
    if (steps == SampleSteps::InLanes && ProcessorHasWideLanes()) stepBlock = StepBlockInWideLanes;
#endif

    // Blocks of samples, small at first: a point set that overflows in its first
    // sample (as most sets of some hundred points do) costs no more than that
    // sample; later blocks are wide enough to keep the processor busy.
    constexpr std::size_t kWidestBlock = Block::kWidestBlock;
    SampleRun run;
    for (std::size_t first = 0, width = 1; first < samples; first += width, width = std::min(2 * width, kWidestBlock)) {
        const std::size_t count = std::min(width, samples - first);
        // Lanes past the block's end repeat its last sample.
        std::array<double, kWidestBlock> xd{};
        for (std::size_t s = 0; s < count; ++s) xd[s] = xs[first + s];
        std::fill(xd.begin() + static_cast<std::ptrdiff_t>(count), xd.end(), xd[count - 1]);
        bool sampleOnNode = false;
        for (std::size_t j = 0; j < n; ++j) {
            for (std::size_t s = 0; s < kWidestBlock; ++s) {
                const double d = Difference(xd[s], x[j]);
                difference[j * kWidestBlock + s] = d;
                sampleOnNode = sampleOnNode || d == 0.0;
            }
        }
        block.sampleOnNode = sampleOnNode;
        block.sampleX = xd.data();
        block.count = count;
        block.sum.fill(0.0);
        block.overflow.fill(false);
        stepBlock(block);

        // The plain evaluation stops at the first sample that overflows.
        for (std::size_t s = 0; s < count; ++s) {
            if (block.overflow[s]) {
                run.fault = FloatingPointFault::Overflow;
                return run;
            }
            ys[first + s] = block.sum[s];
            ++run.computed;
        }
    }
    return run;
}

}  // namespace lagrange
