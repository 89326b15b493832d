#pragma once

#include <cstdint>

#include "draw_sets.h"

namespace lagrange::testing {

// The point sets (kDrawSeed, kDrawSetCount) are checked in slices, so that
// ctest can run them side by side.
inline constexpr int kDrawSlices = 4;

// FNV-1a digests of what the Draw leaves in the drawing for every set of a
// slice, as the x87 unit computes it: the x87 Draw test recomputes them with
// the x87 reference and the program side by side, the Draw digest test with the
// program alone on any processor.
inline constexpr std::uint64_t kDrawDigests[kDrawSlices] = {
    0x676BB73031E6B2CDu,  // slice 0
    0x9573AC8A82517D91u,  // slice 1
    0x34D45418384A9782u,  // slice 2
    0x779322F8B301CFAEu,  // slice 3
};

// Digest of the point sets themselves: when a drawing digest differs on another
// processor, this tells whether the sets or the Draw went astray.
inline constexpr std::uint64_t kDrawSetsDigest = 0xF1714FC7F4D20345u;  // sets

}  // namespace lagrange::testing
