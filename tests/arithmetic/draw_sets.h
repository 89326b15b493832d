#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry.h"

namespace lagrange::testing {

// One Draw to check: a world window, the presses that enter points through the
// drawing (with their marks) or points written straight into the drawing, and
// how many of them the Draw uses.
struct DrawSet {
    std::string kind;
    bool startWindow = true;
    double xMin = -5, xMax = 5, yMin = -6, yMax = 6;
    std::vector<PixelPoint> presses;
    std::vector<WorldPoint> points;
    int N = 0;
};

inline constexpr std::uint64_t kDrawSeed = 0x44726177204C6167u;
inline constexpr int kDrawSetCount = 2400;

// Seeded point sets of every kind: spread over the image, crowded into a few
// columns, repeated columns and double clicks, more than 21 points up to a
// few hundred, points on a binary grid (exact halves everywhere), node
// spacings so tiny that the basis products overflow, other world windows, and
// coordinates beyond the six-byte range. Made with integer arithmetic and exact
// scaling only, so every platform gets the same sets.
std::vector<DrawSet> MakeDrawSets(std::uint64_t seed, int count);

// FNV-1a digest of the sets themselves (windows, presses, points).
std::uint64_t DigestOf(const std::vector<DrawSet>& sets);

}  // namespace lagrange::testing
