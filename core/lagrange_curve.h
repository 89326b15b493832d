#pragma once

#include <array>
#include <span>

#include "float48.h"
#include "geometry.h"
#include "graph2d.h"

namespace lagrange {

// Samples per curve: the abscissae start at the left edge and stop one step
// short of the right edge.
inline constexpr int kSampleCount = 200;

// The interpolation nodes, held as six-byte reals, and the Lagrange form
// through them. There is room for as many nodes as the drawing has points.
class LagrangeNodes {
public:
    // Narrows the points' coordinates; raises "Floating point overflow" for a
    // coordinate beyond the six-byte range.
    explicit LagrangeNodes(std::span<const WorldPoint> points);

    // The value at x of the polynomial through the nodes, summed term by term
    // with every running value rounded to six bytes. Raises "Floating point
    // division by zero" (or "Invalid floating point operation") for two nodes
    // with the same x, and "Floating point overflow" when a running value
    // reaches 2^127.
    Float48 Lagrange(Float48 x) const;

    int Count() const { return count_; }
    std::span<const Extended> X() const { return std::span<const Extended>(NodeX).first(static_cast<std::size_t>(count_)); }
    std::span<const Extended> Y() const { return std::span<const Extended>(NodeY).first(static_cast<std::size_t>(count_)); }

private:
    int count_ = 0;
    // The nodes are six-byte values; they are kept widened (which is exact) so
    // the evaluation loop does not widen them over and over.
    std::array<Extended, kPointCapacity> NodeX{};
    std::array<Extended, kPointCapacity> NodeY{};
};

// How the samples are evaluated: all together (the default), or one after the
// other with LagrangeNodes::Lagrange, which is the reference for the others.
// All give the same results and the same first fault. All together, the steps
// go in the widest vector lanes the processor has; the last two kinds step
// them in two lanes to a vector whatever the processor, or one sample at a
// time as the Draw did before its steps went into lanes (see SampleSteps).
enum class Evaluation {
    AllSamplesTogether,
    OneSampleAfterAnother,
    AllSamplesTogetherInNarrowLanes,
    AllSamplesTogetherOneByOne,
};

// The Draw command's work for N >= 1 points: lays out the sample abscissae in
// the drawing's Curve and Step, evaluates the polynomial through its first N
// points there and draws the samples as a polyline in the curve colour. It does
// not repaint. A fault stops it where it happens: Curve holds the samples before
// it, and what was drawn stays.
void ComputeAndDrawCurve(Graph2D& graph, int N, Evaluation evaluation = Evaluation::AllSamplesTogether);

}  // namespace lagrange
