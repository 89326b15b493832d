// A Draw keeps its working storage in the drawing: only a Draw with more points
// than any before it takes fresh memory, so that the process does not grow
// with every new size of Draw. This executable counts every allocation made
// through operator new (and so through the standard containers); nothing else
// here allocates during a Draw.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "allocation_count.h"
#include "fp_error.h"
#include "lagrange_curve.h"
#include "start_picture.h"

namespace lagrange {
namespace {

// What one Draw took, and how it ended.
struct DrawCost {
    long long allocations = 0;
    std::optional<FloatingPointFault> fault;
};

class DrawAllocations : public ::testing::Test {
protected:
    DrawAllocations() {
        graph.SetImageSize(kImageWidth, kImageHeight);
        graph.FillImage(kBackgroundIndex);
        SetStartWindow(graph);
        DrawAxes(graph);
    }

    // Clear, then n presses along a gentle wave: across the drawing, or in
    // the columns first, first + 1, ... (a drag with a held button reaches
    // columns outside the image).
    void PressWave(int n, std::optional<int> firstColumn = std::nullopt) {
        graph.PointCount = 0;
        for (int k = 0; k < n; ++k) {
            const int column = firstColumn ? *firstColumn + k : 10 + k * 480 / n;
            const int row = 250 + static_cast<int>(std::lround(20.0 * std::sin(k * 0.7)));
            ASSERT_TRUE(graph.SetPoint(column, row));
        }
    }

    // Draw through the first n points.
    DrawCost Draw(int n) {
        DrawCost cost;
        const long long before = testing::AllocationsSoFar();
        try {
            ComputeAndDrawCurve(graph, n);
        } catch (const FloatingPointError& error) {
            cost.fault = error.fault();
        }
        cost.allocations = testing::AllocationsSoFar() - before;
        return cost;
    }

    // What raising a fault allocates by itself (its message).
    static long long FaultAllocations(FloatingPointFault fault) {
        const long long before = testing::AllocationsSoFar();
        { const FloatingPointError error(fault); }
        return testing::AllocationsSoFar() - before;
    }

    Graph2D graph;
};

TEST_F(DrawAllocations, OnlyADrawWithMorePointsThanBeforeTakesMemory) {
    // Points across the drawing: the curve stays in range, every sample computed.
    PressWave(21);
    const DrawCost first = Draw(21);
    ASSERT_FALSE(first.fault) << "these points should give a whole curve";
    EXPECT_GT(first.allocations, 0) << "the first Draw sets up its storage; is the counting in place?";
    PressWave(30);
    const DrawCost more = Draw(30);
    ASSERT_FALSE(more.fault);
    EXPECT_GT(more.allocations, 0) << "more points than before need more room";

    for (const int n : {30, 21, 3, 1, 29}) {
        PressWave(n);
        const DrawCost again = Draw(n);
        EXPECT_FALSE(again.fault) << n << " points";
        EXPECT_EQ(again.allocations, 0) << "a Draw through " << n << " points after one through 30";
        EXPECT_EQ(Draw(n).allocations, 0) << "the same Draw again";
    }
}

// 801 points in distinct columns (hundreds of them dragged beyond the image's
// edges) take the largest storage there is, and overflow in the first sample.
// Later Draws through these points or fewer of them allocate nothing but the
// message of the fault they raise, if they raise one.
TEST_F(DrawAllocations, LaterDrawsAfterTheLargestAllocateNothingButTheirFault) {
    PressWave(kPointCapacity, -150);
    const DrawCost first = Draw(kPointCapacity);
    ASSERT_EQ(first.fault, FloatingPointFault::Overflow);
    EXPECT_GT(first.allocations, FaultAllocations(FloatingPointFault::Overflow));

    for (const int n : {kPointCapacity, 450, 100, 21, kPointCapacity}) {
        const DrawCost again = Draw(n);  // through the first n of the 801
        const long long expected = again.fault ? FaultAllocations(*again.fault) : 0;
        EXPECT_EQ(again.allocations, expected) << "a Draw through " << n << " points after one through 801";
    }
}

// 801 presses inside the image repeat a column: that Draw ends in the plain
// loop's fault in its first sample and must not leave the table of
// reciprocals (801 x 801 doubles) behind.
TEST_F(DrawAllocations, ARepeatedColumnLeavesNoTableBehind) {
    for (int k = 0; k < kPointCapacity; ++k) ASSERT_TRUE(graph.SetPoint(k % kImageWidth, 100 + k % 300));
    const DrawCost first = Draw(kPointCapacity);
    ASSERT_TRUE(first.fault);
    EXPECT_NE(*first.fault, FloatingPointFault::Overflow);
    EXPECT_EQ(graph.DrawWorkspace.reciprocal.capacity(), 0U);
    const DrawCost again = Draw(kPointCapacity);
    EXPECT_EQ(again.allocations, FaultAllocations(*first.fault));
}

}  // namespace
}  // namespace lagrange
