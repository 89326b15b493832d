#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "double_bits.h"

#if defined(__SSE2__)
#include <immintrin.h>
#elif defined(__ARM_NEON)
#include <arm_neon.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

// The lane functions below are always inlined into the code that uses them,
// which is compiled for the lanes it uses: GCC's note that passing AVX vectors to code
// compiled without AVX changes the calling convention does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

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
// bounds is safe. (The bound tests find the estimates at most about 3.8
// units from their exact steps.)
inline constexpr std::uint64_t kTurnMargin = 6;
static_assert(kTurnMargin >= kStepErrorBound && kTurnMargin >= kSumErrorBound);

// One step of a basis product, L := ((x - x_j) * L) / (x_i - x_j), with the
// divisor's reciprocal computed once for all samples.
template <class Value>
[[gnu::always_inline]] inline Value Difference(const Value& x, double xj) {
    return x - xj;
}
inline double Reciprocal(double xi, double xj) { return 1.0 / (xi - xj); }
// The difference times the reciprocal first: that product does not wait for
// the step before, so a basis product's chain of steps waits on one
// multiplication a step instead of two. (A template: the same for doubles and
// for lanes of them.)
template <class Value>
[[gnu::always_inline]] inline Value StepEstimate(const Value& difference, const Value& L, double reciprocal) {
    return (difference * reciprocal) * L;
}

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

using lagrange::BitsOf;
using lagrange::DoubleOf;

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

// ---------------------------------------------------------------------------
// The same estimates on lanes: a few doubles the processor steps at once.
// GCC's and Clang's vector types lower to SSE2 on x86-64, NEON on 64-bit ARM,
// SIMD128 in WebAssembly built with it, and to plain scalars elsewhere, from
// this one source. The arithmetic is the scalar one, operation for operation
// (and never fused: -ffp-contract=off holds for vector code too), so every
// lane computes exactly what the scalar functions above compute.

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the lane tests read the low and high words of a double's bits as even and odd words");

// Lanes of `Bytes` bytes: as doubles, as their bits, and as 32-bit words (the
// low word of each double first).
// (Spelt out for each size: GCC takes no vector size from a template
// argument.)
template <std::size_t Bytes>
struct LaneTypes;
template <>
struct LaneTypes<16> {
    using Doubles = double __attribute__((vector_size(16)));
    using Bits = std::uint64_t __attribute__((vector_size(16)));
    using Words = std::uint32_t __attribute__((vector_size(16)));
    using SignedWords = std::int32_t __attribute__((vector_size(16)));
    static constexpr std::size_t kWidth = 2;
};
// Two doubles: the width every target above has.
using Lanes = LaneTypes<16>;

// Whether the processor has vectors of two doubles at all. Without them the
// compiler makes scalar code of the lanes, slower than the scalar loop (in
// WebAssembly without SIMD128, several times slower), so the Draw steps its
// samples one at a time there.
#if defined(__SSE2__) || defined(__ARM_NEON) || defined(__wasm_simd128__)
#define LAGRANGE_VECTOR_LANES 1
#endif

// Four doubles, with AVX2 on x86-64, which the Draw takes where the processor
// has it. On Windows MinGW-w64's GCC keeps the stack aligned to 16 bytes only,
// yet may spill AVX vectors to it with moves that need 32: the core is
// assembled there with every aligned vector move made unaligned
// (core/CMakeLists.txt).
#if defined(__x86_64__) && defined(__GNUC__)
#define LAGRANGE_AVX2_LANES 1
template <>
struct LaneTypes<32> {
    using Doubles = double __attribute__((vector_size(32)));
    using Bits = std::uint64_t __attribute__((vector_size(32)));
    using Words = std::uint32_t __attribute__((vector_size(32)));
    using SignedWords = std::int32_t __attribute__((vector_size(32)));
    static constexpr std::size_t kWidth = 4;
};
using WideLanes = LaneTypes<32>;
inline bool ProcessorHasWideLanes() { return __builtin_cpu_supports("avx2"); }
#endif

// The same bits as another type of the same size.
template <class To, class From>
[[gnu::always_inline]] inline To As(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

template <class Vector>
[[gnu::always_inline]] inline Vector LoadLanes(const double* from) {
    Vector v;
    std::memcpy(&v, from, sizeof v);
    return v;
}
template <class Vector>
[[gnu::always_inline]] inline void StoreLanes(double* to, const Vector& v) {
    std::memcpy(to, &v, sizeof v);
}

// Whether any bit of the words is set.
inline bool AnyLane(const LaneTypes<16>::Words& words) {
#if defined(__SSE2__)
    return _mm_movemask_epi8(As<__m128i>(words)) != 0;
#elif defined(__ARM_NEON)
    return vmaxvq_u32(As<uint32x4_t>(words)) != 0;
#elif defined(__wasm_simd128__)
    return wasm_v128_any_true(As<v128_t>(words));
#else
    return (words[0] | words[1] | words[2] | words[3]) != 0;
#endif
}

#if LAGRANGE_AVX2_LANES
__attribute__((target("avx2"))) inline bool AnyLane(const LaneTypes<32>::Words& words) {
    const auto bits = As<__m256i>(words);
    return _mm256_testz_si256(bits, bits) == 0;
}
#endif

// The test of RoundToSixBytes, on lanes, as three word operations: a lane is
// flagged when its low word's 13 dropped bits lie within `margin` units of the
// turn, or when its high word's exponent lies outside 895..1148. That is one
// binade short of the six-byte range at the top, where rounding up could carry
// out of it: a flagged lane is settled exactly, so flagging more is safe.
// Each word w is flagged when (w & mask) - low, taken unsigned, is below
// `count`; with the top bit flipped, a signed comparison does that.
inline constexpr std::uint64_t kHighestLaneExponent = kLowestExponent + kExponentSpan - 1;
template <class L>
struct LaneTurnTest {
    typename L::Words mask, offset;
    typename L::SignedWords limit;
    explicit LaneTurnTest(std::uint64_t margin) {
        constexpr std::uint32_t kFlip = 0x80000000u;
        const auto word = [](std::uint32_t value) { return value; };
        const auto signedWord = [](std::uint32_t value) { return static_cast<std::int32_t>(value); };
        const auto low = static_cast<std::uint32_t>(kDroppedHalf - margin);
        const auto count = static_cast<std::uint32_t>(2 * margin + 1);
        constexpr std::uint32_t kExponentBits = 0x7FF00000u;
        constexpr auto kTop = static_cast<std::uint32_t>((kHighestLaneExponent + 1) << 20);
        // Exponents kTop.. wrap round to those below kLowestExponent: all but
        // the 254 kept ones lie within `outside` of kTop.
        constexpr auto kOutside = static_cast<std::uint32_t>((4096 - (kHighestLaneExponent + 1 - kLowestExponent)) << 20);
        for (std::size_t k = 0; k < 2 * L::kWidth; k += 2) {
            mask[k] = word(static_cast<std::uint32_t>(kDroppedMask));
            offset[k] = word(kFlip - low);
            limit[k] = signedWord(count ^ kFlip);
            mask[k + 1] = word(kExponentBits);
            offset[k + 1] = word(kFlip - kTop);
            limit[k + 1] = signedWord(kOutside ^ kFlip);
        }
    }
};

// Rounds every lane of an estimate to six bytes into `stored` and returns the
// lanes that cannot be decided from the estimate (bits set in a word of such a
// lane): close to a turn, or out of range. Those lanes of `stored` are
// meaningless; they must be settled as RoundToSixBytes does.
//
// With `kZeroDecided`, a zero estimate is decided, as zero: that is what the
// Draw makes of it (a sample on a node makes every later step of a basis
// product zero). Its sign may stay negative where the scalar step makes it
// positive; no sum can tell the two apart, as a sum is never a negative zero
// (it starts as a positive one, and in rounding to nearest only two negative
// zeros add up to one). Without it a zero is left undecided like any value out
// of range, which saves two operations a vector where no zero is expected: a
// step's estimate is zero only where a sample lies on a node, or where a basis
// value has gone to zero before.
template <class L, bool kZeroDecided = true>
[[gnu::always_inline]] inline typename L::Words RoundLanesToSixBytes(const typename L::Doubles& estimate,
                                                                    typename L::Doubles& stored,
                                                                    const LaneTurnTest<L>& test) {
    const auto bits = As<typename L::Bits>(estimate);
    stored = As<typename L::Doubles>((bits + kDroppedHalf) & ~kDroppedMask);
    const auto words = As<typename L::Words>(bits);
    const auto flagged =
        As<typename L::Words>(test.limit > As<typename L::SignedWords>((words & test.mask) + test.offset));
    if constexpr (kZeroDecided) return flagged & As<typename L::Words>(estimate != 0.0);
    return flagged;
}

// The sum step on lanes, sum := L * y + sum, with a check that lets it
// cancel far more than the scalar one's. The estimate E and the exact step X
// lie at most (2^-53 + 2^-64) * (|E| + |L * y|) apart, with a little to spare
// (the product's and the sum's roundings to 53 bits, the exact step's two to
// 64): a lane is decided from E when the turn next to it, E's 40-bit
// truncation plus half a six-byte unit, lies further from E than
// kSumLaneErrorScale * (|E| + |L * y|). Their difference is exact, both lying
// in one binade. Where the product exceeds kSumCancelLimit times the sum, that
// distance could reach past the next turn, and the lane is settled exactly.
inline constexpr double kSumLaneErrorScale = 0x1p-52;
inline constexpr double kSumCancelLimit = 512.0;

template <class L>
struct SumLanes {
    typename L::Doubles product, value;
};
template <class L>
[[gnu::always_inline]] inline SumLanes<L> EstimateSumLanes(const typename L::Doubles& basis, double y, const typename L::Doubles& sum) {
    const typename L::Doubles product = basis * y;
    return {product, product + sum};
}

template <class L>
[[gnu::always_inline]] inline typename L::Doubles Magnitude(const typename L::Doubles& v) {
    constexpr std::uint64_t kMagnitude = ~(std::uint64_t{1} << 63);
    return As<typename L::Doubles>(As<typename L::Bits>(v) & kMagnitude);
}

// How far each sum's estimate may lie from its exact step.
template <class L>
[[gnu::always_inline]] inline typename L::Doubles SumLaneAllowance(const SumLanes<L>& estimate) {
    return kSumLaneErrorScale * (Magnitude<L>(estimate.value) + Magnitude<L>(estimate.product));
}

// The lanes whose sums cancel too much for their allowance.
template <class L>
[[gnu::always_inline]] inline typename L::Words SumLanesCancelTooFar(const SumLanes<L>& estimate) {
    return As<typename L::Words>(Magnitude<L>(estimate.product) > kSumCancelLimit * Magnitude<L>(estimate.value));
}

// Rounds the sums to six bytes into `stored`; returns the lanes that must be
// settled exactly, as RoundLanesToSixBytes does.
template <class L>
[[gnu::always_inline]] inline typename L::Words RoundSumLanesToSixBytes(const SumLanes<L>& estimate,
                                                                       typename L::Doubles& stored,
                                                                       const LaneTurnTest<L>& test) {
    const auto turn = As<typename L::Doubles>((As<typename L::Bits>(estimate.value) & ~kDroppedMask) | kDroppedHalf);
    const auto nearTurn = Magnitude<L>(estimate.value - turn) <= SumLaneAllowance<L>(estimate);
    return RoundLanesToSixBytes<L>(estimate.value, stored, test) | SumLanesCancelTooFar<L>(estimate) |
           As<typename L::Words>(nearTurn);
}

#pragma GCC diagnostic pop

}  // namespace lagrange::estimates
