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
    0x3713D78928D6AF59u,  // slice 0
    0xCBAFA63BCD04F347u,  // slice 1
    0x3F6AE26AA3FAE470u,  // slice 2
    0xEB88300A6CC58370u,  // slice 3
};

// Digest of the point sets themselves: when a drawing digest differs on another
// processor, this tells whether the sets or the Draw went astray.
inline constexpr std::uint64_t kDrawSetsDigest = 0xF1714FC7F4D20345u;  // sets

}  // namespace lagrange::testing
