#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "draw_sets.h"
#include "fnv_digest.h"
#include "fp_error.h"
#include "graph2d.h"

namespace lagrange::testing {

// Marks curve entries a Draw did not write: far beyond any six-byte value.
inline constexpr double kUnsetSample = 1e300;

// Point sets run through the program's own drawing: one Graph2D, put back
// into the start-up picture, labels and all (or a white image with another
// world window) before every set.
class DrawBench {
public:
    DrawBench();

    // The picture and world window of the set, curve entries marked unset, and
    // the set's points written straight into the drawing; the presses are left
    // for Press.
    void Reset(const DrawSet& set);
    // Enters the set's presses through the drawing (marks included).
    void Press(const DrawSet& set);
    // The Draw command's work for the set's N; the fault it raised, if any.
    std::optional<FloatingPointFault> Draw(const DrawSet& set);

    Graph2D graph;

private:
    std::vector<std::uint8_t> startPicture_;
};

// Adds what a Draw left in the drawing to a digest: the fault (code 0 none, 1
// invalid operation, 2 division by zero, 3 overflow), the step, the 200 curve
// samples, the points and every image byte.
void AddDrawToDigest(FnvDigest& digest, const Graph2D& graph, std::optional<FloatingPointFault> fault);

}  // namespace lagrange::testing
