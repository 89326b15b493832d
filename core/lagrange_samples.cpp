#include "lagrange_samples.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "float48.h"
#include "wide_uint.h"

namespace lagrange {
namespace {

constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kHalf = kIntegerBit;  // one half, as a 64-bit fraction
constexpr int kFloat48Bias = 129;

// A zero or normal extended value taken apart: the value is
// significand * 2^(exponent - 63), and a zero has significand 0.
struct Parts {
    std::uint64_t significand = 0;
    std::int32_t exponent = 0;
    std::uint32_t negative = 0;
};

bool ZeroOrNormal(Extended v) {
    return v.IsZero() || (v.BiasedExponent() != 0 && v.BiasedExponent() != kExtendedMaxExponent);
}

Parts Split(Extended v) {
    if (v.IsZero()) return {};
    return {v.Significand(), static_cast<std::int32_t>(v.BiasedExponent()) - kExtendedBias, v.Negative() ? 1u : 0u};
}

// A node difference x_i - x_j with the reciprocal of its significand,
// floor((2^128 - 1) / d) - 2^64, so that dividing by it takes two
// multiplications (Moller and Granlund, "Improved division by invariant
// integers", 2011).
struct Divisor {
    std::uint64_t significand;
    std::uint64_t reciprocal;
    std::int32_t exponent;
    std::uint32_t negative;
};

Divisor MakeDivisor(const Parts& d) {
    std::uint64_t remainder = 0;
    const std::uint64_t reciprocal = wide::Divide(~d.significand, ~std::uint64_t{0}, d.significand, remainder);
    return {d.significand, reciprocal, d.exponent, d.negative};
}

// The running basis products of a block of samples, one array per field so that
// the samples' steps can be interleaved freely. Signs are not carried along: the
// sign of a product is the parity of its negative factors, counted apart.
struct Chains {
    explicit Chains(std::size_t count) : significand(count), exponent(count), overflow(count) {}
    std::vector<std::uint64_t> significand;  // 0 for a zero product
    std::vector<std::int32_t> exponent;
    std::vector<std::uint32_t> overflow;  // the sample's evaluation overflowed somewhere
};

// The quotient (u1:u0) / d exactly, rounded to 64 bits to nearest-even, from
// a first estimate q of it that is at most one off (see Step). Increments the
// exponent when the rounding carries out of the 64 bits.
std::uint64_t ExactQuotient(std::uint64_t q, std::uint64_t u0, std::uint64_t estimateLo, const Divisor& d,
                            std::int32_t& exponent) {
    std::uint64_t r = u0 - q * d.significand;
    if (r > estimateLo) {
        --q;
        r += d.significand;
    }
    if (r >= d.significand) {
        ++q;
        r -= d.significand;
    }
    // Compare the remainder with half the divisor; a tie goes to the even side.
    const std::uint64_t rest = d.significand - r;
    if (r > rest || (r == rest && (q & 1u) != 0)) {
        if (++q == 0) {
            q = kIntegerBit;
            ++exponent;
        }
    }
    return q;
}

// One step of a basis product's magnitude: L := six-byte( (|x - x_j| * L) /
// |x_i - x_j| ), the product and the quotient each rounded to 64 bits to
// nearest-even as the extended format does, the quotient then to 40 bits with
// halves away from zero. Almost branch-free, so that interleaved samples never
// mispredict; the branches are taken only in rare cases. The ranges involved
// keep the extended product and quotient far from their own overflow and
// subnormal range; only the six-byte store can overflow, which is noted for the
// sample, or underflow to zero. A zero factor gives a zero significand all the
// way through, and a zero stays zero.
inline void Step(std::uint64_t& lSig, std::int32_t& lExp, std::uint32_t& overflow, std::uint64_t xSig,
                 std::int32_t xExp, const Divisor& d) {
    // |x - x_j| * L, rounded to 64 bits.
    const wide::U128 product = wide::Multiply(xSig, lSig);
    const bool top = (product.hi >> 63) != 0;  // the product lies in [2, 4)
    std::uint64_t pSig = top ? product.hi : (product.hi << 1) | (product.lo >> 63);
    const std::uint64_t pExtra = top ? product.lo : product.lo << 1;
    // Up when above one half, or at one half with an odd significand.
    const std::uint64_t pUp = static_cast<std::uint64_t>(pExtra > kHalf - (pSig & 1u));
    pSig += pUp;
    std::int32_t qExp = xExp + lExp + static_cast<std::int32_t>(top) - d.exponent;
    if (pSig == 0 && pUp != 0) [[unlikely]] {
        pSig = kIntegerBit;
        ++qExp;
    }

    // Scale the dividend so that the 64-bit quotient has its top bit set.
    const std::uint64_t atLeast = static_cast<std::uint64_t>(pSig >= d.significand);
    const std::uint64_t u1 = pSig >> atLeast;
    const std::uint64_t u0 = (pSig << 63) & (0 - atLeast);
    qExp += static_cast<std::int32_t>(atLeast) - 1;

    // (u1:u0) / d with the reciprocal: an estimate that is at most one off.
    // The six-byte rounding keeps only bits 23 and up of the quotient; they are
    // settled by the estimate unless its low 23 bits are within one of a carry
    // or borrow, and only then (about once in two million) is the exact quotient
    // with its 64-bit rounding worked out.
    const wide::U128 estimate = wide::Multiply(d.reciprocal, u1);
    const std::uint64_t estimateLo = estimate.lo + u0;
    std::uint64_t q = estimate.hi + u1 + static_cast<std::uint64_t>(estimateLo < u0) + 1;
    if (((q - 1) & 0x7FFFFFu) > 0x7FFFFCu) [[unlikely]] q = ExactQuotient(q, u0, estimateLo, d, qExp);

    // Stored as six bytes: 40 bits, halves away from zero.
    std::uint64_t kept = (q >> 24) + ((q >> 23) & 1u);
    const std::uint64_t carry = kept >> 40;
    kept >>= carry;
    qExp += static_cast<std::int32_t>(carry);
    const std::int32_t stored = qExp + kFloat48Bias;
    lSig = kept << 24;
    lExp = qExp;
    if (static_cast<std::uint32_t>(stored - 1) > 254u) [[unlikely]] {
        // Out of the six-byte range: too large is the sample's overflow, too
        // small a zero. A zero product lands here too; its exponent is reset
        // so that it does not drift.
        if (stored > 255 && kept != 0) overflow = 1;
        lSig = 0;
        lExp = 0;
    }
}

Extended Join(std::uint64_t significand, std::int32_t exponent, std::uint32_t negative) {
    if (significand == 0) return Extended{};
    return Extended::FromBits(negative != 0, static_cast<unsigned>(exponent + kExtendedBias), significand);
}

}  // namespace

std::optional<SampleRun> EvaluateSamples(std::span<const Extended> nodeX, std::span<const Extended> nodeY,
                                         std::span<const Extended> xs, std::span<Extended> ys) {
    const std::size_t n = nodeX.size();
    const std::size_t samples = xs.size();
    if (!std::all_of(nodeX.begin(), nodeX.end(), ZeroOrNormal) || !std::all_of(xs.begin(), xs.end(), ZeroOrNormal)) {
        return std::nullopt;
    }
    // Two nodes with one abscissa: a zero divisor, left to the plain loop.
    std::vector<std::pair<std::uint16_t, std::uint64_t>> keys;
    keys.reserve(n);
    for (const Extended& x : nodeX) keys.emplace_back(x.SignAndExponent(), x.Significand());
    std::sort(keys.begin(), keys.end());
    if (std::adjacent_find(keys.begin(), keys.end()) != keys.end()) return std::nullopt;

    // x_i - x_j for every pair: the same divisor for every sample.
    std::vector<Divisor> divisors(n * n);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            if (j != i) divisors[i * n + j] = MakeDivisor(Split(Subtract(nodeX[i], nodeX[j]).value));
        }
    }

    // Blocks of samples, small at first: a point set that overflows in its first
    // sample (as most sets of some hundred points do) costs no more than that
    // sample; later blocks are wide enough to keep the processor busy.
    constexpr std::size_t kWidestBlock = 16;
    std::vector<std::uint64_t> diffSig(n * kWidestBlock);
    std::vector<std::int32_t> diffExp(n * kWidestBlock);
    std::vector<std::uint32_t> diffNeg(n * kWidestBlock);
    Chains L(kWidestBlock);
    std::array<Extended, kWidestBlock> sum{};
    std::array<std::uint32_t, kWidestBlock> sumOverflow{};

    SampleRun run;
    for (std::size_t first = 0, width = 1; first < samples; first += width, width = std::min(2 * width, kWidestBlock)) {
        const std::size_t count = std::min(width, samples - first);
        // x - x_j for the block's samples: the same in every basis product.
        for (std::size_t j = 0; j < n; ++j) {
            for (std::size_t s = 0; s < count; ++s) {
                const Parts diff = Split(Subtract(xs[first + s], nodeX[j]).value);
                diffSig[j * kWidestBlock + s] = diff.significand;
                diffExp[j * kWidestBlock + s] = diff.exponent;
                diffNeg[j * kWidestBlock + s] = diff.negative;
            }
        }
        std::fill_n(sum.begin(), count, Extended{});
        std::fill_n(sumOverflow.begin(), count, 0u);
        std::fill_n(L.overflow.begin(), count, 0u);
        // Parity of the negative differences x - x_j of each sample, over all j.
        std::array<std::uint32_t, kWidestBlock> negativeDiffs{};
        for (std::size_t j = 0; j < n; ++j) {
            for (std::size_t s = 0; s < count; ++s) negativeDiffs[s] ^= diffNeg[j * kWidestBlock + s];
        }

        for (std::size_t i = 0; i < n; ++i) {
            std::fill_n(L.significand.begin(), count, kIntegerBit);
            std::fill_n(L.exponent.begin(), count, 0);
            std::uint32_t negativeDivisors = 0;
            for (std::size_t j = 0; j < n; ++j) {
                if (j == i) continue;
                const Divisor d = divisors[i * n + j];
                negativeDivisors ^= d.negative;
                const std::uint64_t* xSig = &diffSig[j * kWidestBlock];
                const std::int32_t* xExp = &diffExp[j * kWidestBlock];
                for (std::size_t s = 0; s < count; ++s) {
                    Step(L.significand[s], L.exponent[s], L.overflow[s], xSig[s], xExp[s], d);
                }
            }
            // sum := six-byte(L * y_i + sum), both operations in the extended format.
            for (std::size_t s = 0; s < count; ++s) {
                const std::uint32_t negative = negativeDiffs[s] ^ diffNeg[i * kWidestBlock + s] ^ negativeDivisors;
                const Extended term = Multiply(Join(L.significand[s], L.exponent[s], negative), nodeY[i]).value;
                const float48::RoundedBits rounded = float48::TryRoundTo40Bits(Add(term, sum[s]).value);
                sumOverflow[s] |= rounded.overflow ? 1u : 0u;
                sum[s] = rounded.overflow ? Extended{} : float48::Widen(rounded);
            }
        }

        // The plain evaluation stops at the first sample that overflows.
        for (std::size_t s = 0; s < count; ++s) {
            if (L.overflow[s] != 0 || sumOverflow[s] != 0) {
                run.fault = FloatingPointFault::Overflow;
                return run;
            }
            ys[first + s] = sum[s];
            ++run.computed;
        }
    }
    return run;
}

}  // namespace lagrange
