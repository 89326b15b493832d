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
    0x012186701D13A704u,  // slice 0
    0xA05427881D7C6808u,  // slice 1
    0xA4F76BA4DAFE05F0u,  // slice 2
    0x8F02280AB5FDFAF6u,  // slice 3
};

}  // namespace lagrange::testing
