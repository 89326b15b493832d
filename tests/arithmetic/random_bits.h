#pragma once

#include <bit>
#include <cstdint>

#include "wide_uint.h"

namespace lagrange::testing {

// xoshiro256** seeded through SplitMix64: a small generator of our own, so that
// the same seed gives the same numbers with every compiler and standard library.
// Only its raw 64-bit output is used; ranges are cut out with integer
// arithmetic, never with the standard distributions.
class RandomBits {
public:
    explicit RandomBits(std::uint64_t seed) {
        for (std::uint64_t& word : state_) {
            seed += 0x9E3779B97F4A7C15u;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
            word = z ^ (z >> 31);
        }
    }

    std::uint64_t Next() {
        const std::uint64_t result = std::rotl(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = std::rotl(state_[3], 45);
        return result;
    }

    // 0 <= result < bound (bound > 0): the high word of a 64 x 64-bit product,
    // which needs no division. Its slight bias does not matter for picking test
    // cases.
    std::uint64_t Below(std::uint64_t bound) { return wide::Multiply(Next(), bound).hi; }
    // lo <= result <= hi.
    int Between(int lo, int hi) {
        return lo + static_cast<int>(Below(static_cast<std::uint64_t>(static_cast<long long>(hi) - lo + 1)));
    }
    bool Coin() { return (Next() >> 63) != 0; }
    // True with probability percent / 100.
    bool Percent(unsigned percent) { return Below(100) < percent; }
    // The lowest `count` bits random (count 0..64).
    std::uint64_t Bits(int count) { return count <= 0 ? 0 : Next() >> (64 - count); }

private:
    std::uint64_t state_[4]{};
};

}  // namespace lagrange::testing
