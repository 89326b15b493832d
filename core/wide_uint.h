#pragma once

#include <bit>
#include <cstdint>

// 128-bit unsigned helpers for the extended arithmetic. Where the compiler has
// `unsigned __int128` the products and quotients use it; elsewhere (MSVC, or a
// build with LAGRANGE_EXTENDED_HALVES to test that variant) they are put
// together from 32-bit halves. Both give the same results bit for bit.
#if defined(__SIZEOF_INT128__) && !defined(LAGRANGE_EXTENDED_HALVES)
#define LAGRANGE_HAS_INT128 1
#else
#define LAGRANGE_HAS_INT128 0
#endif

namespace lagrange::wide {

#if LAGRANGE_HAS_INT128
__extension__ typedef unsigned __int128 Native128;
#endif

struct U128 {
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;
};

// The full product of two 64-bit numbers.
inline U128 Multiply(std::uint64_t a, std::uint64_t b) {
#if LAGRANGE_HAS_INT128
    const Native128 p = static_cast<Native128>(a) * b;
    return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
    const std::uint64_t aLo = a & 0xFFFFFFFFu, aHi = a >> 32;
    const std::uint64_t bLo = b & 0xFFFFFFFFu, bHi = b >> 32;
    const std::uint64_t ll = aLo * bLo;
    const std::uint64_t lh = aLo * bHi;
    const std::uint64_t hl = aHi * bLo;
    const std::uint64_t hh = aHi * bHi;
    // Three 32-bit numbers: the middle column cannot overflow 64 bits.
    const std::uint64_t middle = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
    return {hh + (lh >> 32) + (hl >> 32) + (middle >> 32), (middle << 32) | (ll & 0xFFFFFFFFu)};
#endif
}

// (hi:lo) / d for a divisor with its top bit set and hi < d, so the quotient
// fits 64 bits. Returns the quotient and stores the remainder.
inline std::uint64_t Divide(std::uint64_t hi, std::uint64_t lo, std::uint64_t d, std::uint64_t& remainder) {
#if LAGRANGE_HAS_INT128
    const Native128 n = (static_cast<Native128>(hi) << 64) | lo;
    const auto q = static_cast<std::uint64_t>(n / d);
    remainder = lo - q * d;
    return q;
#else
    // Schoolbook division in base 2^32 with two quotient digits, each estimated
    // from the divisor's top digit and corrected at most twice.
    constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
    const std::uint64_t dHi = d >> 32, dLo = d & 0xFFFFFFFFu;
    const std::uint64_t n1 = lo >> 32, n0 = lo & 0xFFFFFFFFu;

    std::uint64_t q1 = hi / dHi;
    std::uint64_t rest = hi - q1 * dHi;
    while (q1 >= kBase || q1 * dLo > ((rest << 32) | n1)) {
        --q1;
        rest += dHi;
        if (rest >= kBase) break;
    }
    const std::uint64_t mid = ((hi << 32) | n1) - q1 * d;

    std::uint64_t q0 = mid / dHi;
    rest = mid - q0 * dHi;
    while (q0 >= kBase || q0 * dLo > ((rest << 32) | n0)) {
        --q0;
        rest += dHi;
        if (rest >= kBase) break;
    }
    remainder = ((mid << 32) | n0) - q0 * d;
    return (q1 << 32) | q0;
#endif
}

// (hi:lo) >> count, with every bit shifted out ORed into the lowest bit, so
// that a later rounding still sees whether anything non-zero was lost.
inline U128 ShiftRightJamming(std::uint64_t hi, std::uint64_t lo, int count) {
    if (count <= 0) return {hi, lo};
    if (count < 64) {
        const std::uint64_t lost = lo << (64 - count);
        return {hi >> count, (hi << (64 - count)) | (lo >> count) | (lost != 0 ? 1u : 0u)};
    }
    if (count == 64) return {0, hi | (lo != 0 ? 1u : 0u)};
    if (count < 128) {
        const std::uint64_t lost = (hi << (128 - count)) | lo;
        return {0, (hi >> (count - 64)) | (lost != 0 ? 1u : 0u)};
    }
    return {0, (hi | lo) != 0 ? 1u : 0u};
}

}  // namespace lagrange::wide
