#pragma once

// The Draw command as the program computed it before its arithmetic went
// portable: every expression in the x87 unit's 80-bit `long double`, the
// six-byte rounding done on the stored bits. Kept only to measure the current
// code against it on x86-64; it is not the program's code. Of the faults it
// checks only the six-byte overflow, which is where the measured point sets
// stop; the drawing's own mapping raises the rest.
#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstring>

#include "fp_error.h"
#include "graph2d.h"
#include "lagrange_curve.h"

static_assert(LDBL_MANT_DIG == 64, "the x87 reference needs the x87 80-bit long double");

namespace lagrange::x87 {

// Narrowing to six bytes and widening again, on the x87 layout: bytes 0..7 the
// significand, bytes 8..9 sign and exponent.
inline long double RoundToSixBytes(long double value) {
    unsigned char raw[sizeof(long double)] = {};
    std::memcpy(raw, &value, 10);
    std::uint64_t significand = 0;
    std::uint16_t signExponent = 0;
    std::memcpy(&significand, raw, 8);
    std::memcpy(&signExponent, raw + 8, 2);
    std::uint64_t kept = (significand >> 24) + ((significand >> 23) & 1u);
    int exponent = (signExponent & 0x7FFF) - 16254;
    if ((kept >> 40) != 0) {
        kept >>= 1;
        ++exponent;
    }
    if (exponent <= 0) return 0.0L;
    if (exponent > 255) throw FloatingPointError(FloatingPointFault::Overflow);
    significand = kept << 24;
    signExponent = static_cast<std::uint16_t>((signExponent & 0x8000) | (exponent + 16254));
    std::memset(raw, 0, sizeof raw);
    std::memcpy(raw, &significand, 8);
    std::memcpy(raw + 8, &signExponent, 2);
    long double result = 0.0L;
    std::memcpy(&result, raw, sizeof result);
    return result;
}

inline void ComputeAndDrawCurve(Graph2D& graph, int N) {
    graph.Curve[0].x = graph.XMin;
    graph.Step = static_cast<double>((static_cast<long double>(graph.XMax) - graph.XMin) / kSampleCount);
    for (int i = 1; i < kSampleCount; ++i) {
        graph.Curve[i].x = static_cast<double>(static_cast<long double>(graph.Curve[i - 1].x) + graph.Step);
    }
    const int count = std::clamp(N, 0, kPointCapacity);
    long double nodeX[kPointCapacity];
    long double nodeY[kPointCapacity];
    for (int k = 0; k < count; ++k) {
        nodeX[k] = RoundToSixBytes(graph.Points[static_cast<std::size_t>(k)].x);
        nodeY[k] = RoundToSixBytes(graph.Points[static_cast<std::size_t>(k)].y);
    }
    for (int s = 0; s < kSampleCount; ++s) {
        const long double x = RoundToSixBytes(graph.Curve[static_cast<std::size_t>(s)].x);
        long double sum = 0.0L;
        for (int i = 0; i < count; ++i) {
            long double L = 1.0L;
            for (int j = 0; j < count; ++j) {
                if (j != i) L = RoundToSixBytes((x - nodeX[j]) * L / (nodeX[i] - nodeX[j]));
            }
            sum = RoundToSixBytes(L * nodeY[i] + sum);
        }
        graph.Curve[static_cast<std::size_t>(s)].y = static_cast<double>(sum);
    }
    graph.DrawCurve(std::span<const WorldPoint>(graph.Curve).first(kSampleCount), kCurveIndex);
}

}  // namespace lagrange::x87
