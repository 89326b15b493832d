// The Draw command's computation: the Lagrange form in six-byte reals, the
// sample abscissae and the polyline they give on the start-up drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "fp_error.h"
#include "extended_values.h"
#include "lagrange_curve.h"
#include "start_picture.h"

namespace lagrange {
namespace {

using Pixel = std::pair<int, int>;

class StartDrawing : public ::testing::Test {
protected:
    StartDrawing() {
        graph.SetImageSize(kImageWidth, kImageHeight);
        graph.FillImage(kBackgroundIndex);
        SetStartWindow(graph);
        DrawAxes(graph);
    }

    // ASSERT_TRUE inside a void helper only returns from the helper: a press that SetPoint rejects
    // records a fatal failure, but the calling test still runs on.
    void Press(int x, int y) { ASSERT_TRUE(graph.SetPoint(x, y)); }

    // Writes world points straight into Points and advances PointCount, without the
    // screen-to-world mapping of SetPoint, so values far outside the window such as 1.5e38 can be
    // placed as nodes.
    void AddWorldPoints(const std::vector<WorldPoint>& points) {
        for (const WorldPoint& p : points) graph.Points[static_cast<std::size_t>(graph.PointCount++)] = p;
    }

    // Scans the whole image row by row and collects every pixel of one palette index, so tests can
    // compare exact sets of curve pixels.
    std::set<Pixel> PixelsOf(std::uint8_t index) const {
        std::set<Pixel> pixels;
        for (int y = 0; y < graph.Image().Height(); ++y) {
            for (int x = 0; x < graph.Image().Width(); ++x) {
                if (graph.Image().Pixel(x, y) == index) pixels.insert({x, y});
            }
        }
        return pixels;
    }

    // Runs the Draw command expecting a throw and checks that its message is the standard one for
    // its fault. If nothing is thrown, the test fails and Overflow is returned.
    FloatingPointFault FaultOfDraw() {
        try {
            ComputeAndDrawCurve(graph, graph.PointCount);
        } catch (const FloatingPointError& error) {
            EXPECT_STREQ(error.what(), FloatingPointError::messageFor(error.fault()));
            return error.fault();
        }
        ADD_FAILURE() << "the command raised no floating-point fault";
        return FloatingPointFault::Overflow;
    }

    Graph2D graph;
};

Float48 F(double v) { return Float48::Narrow(v); }

// All basis values are dyadic here. At x = 1 they are -1/8, 3/4 and 3/8, and 4·(-1/8) + 0 +
// 4·(3/8) = 1 exactly. So even extrapolation to x = 3 gives 9 with no rounding.
TEST(LagrangeForm, ParabolaThroughThreeNodesIsExact) {
    const std::vector<WorldPoint> nodes{{-2, 4}, {0, 0}, {2, 4}};
    const LagrangeNodes lagrange(nodes);
    const std::vector<std::pair<double, double>> cases{{1, 1}, {-2, 4}, {3, 9}, {0, 0}, {2, 4}};
    for (const auto& [x, y] : cases) {
        EXPECT_EQ(lagrange.Lagrange(F(x)).Widen(), Extended(y)) << "at x = " << x;
    }
}

// With one node the basis product has no factors, so the result is the stored y for every x,
// inside or outside the window.
TEST(LagrangeForm, OneNodeIsConstant) {
    const std::vector<WorldPoint> nodes{{0.7, 0.1}};
    const LagrangeNodes lagrange(nodes);
    for (const double x : {-5.0, -0.3, 0.7, 4.95}) {
        EXPECT_EQ(lagrange.Lagrange(F(x)), F(0.1)) << "at x = " << x;
    }
}

TEST(LagrangeForm, EveryNodeIsHitExactlyEvenWithManyNodes) {
    // At a node every other basis product picks up the factor 0, and the node's
    // own product is a run of x/x = 1: the value is the node's y. (Many more
    // nodes spread across the window make the partial products overflow.)
    for (const int n : {22, 25}) {
        std::vector<WorldPoint> nodes;
        for (int k = 0; k < n; ++k) {
            // Abscissae run from -5 in steps of 10/n, for example 0.4 for 25 nodes, so they stay
            // inside [-5, 5).
            nodes.push_back({-5.0 + 10.0 * k / n, std::sin(k * 0.37) * 5.0});
        }
        const LagrangeNodes lagrange(nodes);
        ASSERT_EQ(lagrange.Count(), n);
        for (const int k : {0, 1, n / 2, n - 1}) {
            // The result is compared to the narrowed y, since Lagrange returns a six-byte value.
            EXPECT_EQ(lagrange.Lagrange(F(nodes[k].x)), F(nodes[k].y)) << n << " nodes, node " << k;
        }
    }
}

TEST(LagrangeForm, TwoNodesGiveTheirStraightLine) {
    const std::vector<WorldPoint> nodes{{-3.0, -1.2}, {2.5, 4.1}};
    const LagrangeNodes lagrange(nodes);
    const double slope = (4.1 - -1.2) / (2.5 - -3.0);
    // About 28 samples. 2^-39 is about 1.8e-12, and |y| stays under about 8, so 1e-10 allows
    // several rounded steps.
    for (double x = -5.0; x < 5.0; x += 0.37) {
        const double line = -1.2 + slope * (x - -3.0);
        // Six-byte rounding: about 2^-39 relative per stored step.
        EXPECT_NEAR(StoreDouble(lagrange.Lagrange(F(x)).Widen()), line, 1e-10) << "at x = " << x;
    }
}

TEST(LagrangeForm, FaultsOfTheNodes) {
    struct Case {
        const char* name;
        std::vector<WorldPoint> nodes;
        double x;
        FloatingPointFault fault;
    };
    const std::vector<Case> cases{
        {"equal abscissae", {{1, 1}, {1, 2}}, -5.0, FloatingPointFault::DivisionByZero},
        {"equal abscissae evaluated on them", {{1, 1}, {1, 2}}, 1.0, FloatingPointFault::InvalidOperation},
        {"sum beyond 2^127", {{-1, 1.5e38}, {1, 1.5e38}}, -5.0, FloatingPointFault::Overflow},
        {"product beyond 2^127", {{-1e-30, 1}, {1e-30, 1}, {2e-30, 1}}, 1e30, FloatingPointFault::Overflow},
    };
    // Equal abscissae give a zero denominator, x/0 at -5 and 0/0 at 1. At x = -5 the sum case has
    // basis values 3 and -2, and 3·1.5e38 = 4.5e38 passes 2^127 ≈ 1.7e38.
    for (const Case& c : cases) {
        const LagrangeNodes lagrange(c.nodes);
        try {
            lagrange.Lagrange(F(c.x));
            ADD_FAILURE() << c.name << ": no fault";
        } catch (const FloatingPointError& error) {
            EXPECT_EQ(error.fault(), c.fault) << c.name << ": " << error.what();
        }
    }
}

// Samples are made by adding 0.05 repeatedly in doubles from -5, so the error accumulates. Sample
// 100 lands at -9.4e-15 rather than 0.
TEST_F(StartDrawing, SampleAbscissaeAreAccumulated) {
    Press(250, 100);
    ComputeAndDrawCurve(graph, graph.PointCount);
    EXPECT_EQ(graph.Step, 0.05);
    EXPECT_EQ(graph.Curve[0].x, -5.0);
    EXPECT_EQ(graph.Curve[100].x, -9.395262345890387e-15);
    EXPECT_EQ(graph.Curve[199].x, 4.9499999999999815);
    // The drift keeps every odd sample just left of its half pixel: columns
    // 0, 2, 5, 7, 10, 12, ... 492, 495, 497.
    for (int j = 0; j < kSampleCount; ++j) {
        // 5 * j / 2 is integer division: sample 199 maps to column 497.
        EXPECT_EQ(graph.ScreenX(graph.Curve[j].x), 5 * j / 2) << "sample " << j;
    }
}

TEST_F(StartDrawing, OnePointDrawsAHorizontalLineUpToColumn497) {
    const auto axesOnly = graph.Image().Bytes();
    Press(250, 100);
    const auto afterPress = graph.Image().Bytes();
    ComputeAndDrawCurve(graph, graph.PointCount);
    // The expected height is the press's y after a six-byte round trip, since every sample carries
    // that stored value.
    const double y0 = StoreDouble(F(graph.Points[0].y).Widen());
    for (int j = 0; j < kSampleCount; ++j) ASSERT_EQ(graph.Curve[j].y, y0) << "sample " << j;
    std::set<Pixel> expected;
    for (int x = 0; x <= 497; ++x) expected.insert({x, 100});
    EXPECT_EQ(PixelsOf(kCurveIndex), expected);
    // The press itself marks the image, so the picture after the press differs from the axes
    // alone.
    EXPECT_NE(axesOnly, afterPress);
}

// The command is deterministic: a second run over the same points reproduces both the samples and
// the pixels bit for bit.
TEST_F(StartDrawing, DrawingTheSamePointsTwiceGivesTheSamePixels) {
    for (const auto& [x, y] : std::vector<Pixel>{{60, 300}, {180, 120}, {300, 260}, {430, 90}}) Press(x, y);
    ComputeAndDrawCurve(graph, graph.PointCount);
    const auto once = graph.Image().Bytes();
    const auto samples = graph.Curve;
    ComputeAndDrawCurve(graph, graph.PointCount);
    EXPECT_EQ(graph.Image().Bytes(), once);
    EXPECT_EQ(graph.Curve, samples);
    EXPECT_FALSE(PixelsOf(kCurveIndex).empty());
}

TEST_F(StartDrawing, CurveLeavingTheWindowLeavesGaps) {
    // A steep parabola through three presses leaves the image at the top on
    // both sides: no curve pixel on the first or last sample's column.
    Press(200, 400);
    Press(250, 450);
    Press(300, 400);
    ComputeAndDrawCurve(graph, graph.PointCount);
    const auto curve = PixelsOf(kCurveIndex);
    ASSERT_FALSE(curve.empty());
    for (const auto& [x, y] : curve) {
        // The first and last samples lie outside the image, so columns 0 and 497 stay free of
        // curve pixels.
        EXPECT_GT(x, 0);
        EXPECT_LT(x, 497);
    }
}

TEST_F(StartDrawing, DoubleClickStopsTheCommandBeforeDrawing) {
    // A second press on the same pixel repeats the abscissa. At the first sample, -5, the
    // numerator is non-zero over a zero denominator. The fault comes before anything is drawn, and
    // the points stay counted.
    Press(120, 200);
    Press(120, 200);
    const auto before = graph.Image().Bytes();
    EXPECT_EQ(FaultOfDraw(), FloatingPointFault::DivisionByZero);
    EXPECT_EQ(graph.Image().Bytes(), before);
    EXPECT_EQ(graph.PointCount, 2);
}

TEST_F(StartDrawing, TwoPointsOnTheLeftEdgeColumnAreInvalid) {
    // The first sample lies on both nodes: 0 / 0.
    Press(0, 100);
    Press(0, 300);
    EXPECT_EQ(FaultOfDraw(), FloatingPointFault::InvalidOperation);
}

TEST_F(StartDrawing, RunningValueBeyondTheSixByteRangeOverflows) {
    // These values lie outside the window, so they are added as world points. At x = -5 the
    // running sum reaches 4.5e38.
    AddWorldPoints({{-1, 1.5e38}, {1, 1.5e38}});
    const auto before = graph.Image().Bytes();
    EXPECT_EQ(FaultOfDraw(), FloatingPointFault::Overflow);
    EXPECT_EQ(graph.Image().Bytes(), before);
}

TEST_F(StartDrawing, CrowdedPointsStopDrawingPartWayAndKeepTheLeftSegments) {
    // Points in the first few columns: tame at the left edge, beyond the
    // 32-bit pixel range towards the right.
    for (int k = 0; k < 8; ++k) Press(2 * k, k % 2 == 0 ? 240 : 260);
    // The fault arrives partway along the curve. Segments drawn before it stay in the image, all
    // left of column 250.
    EXPECT_EQ(FaultOfDraw(), FloatingPointFault::InvalidOperation);
    const auto curve = PixelsOf(kCurveIndex);
    ASSERT_FALSE(curve.empty());
    int lastColumn = 0;
    for (const auto& [x, y] : curve) lastColumn = std::max(lastColumn, x);
    EXPECT_LT(lastColumn, 250);
}

}  // namespace
}  // namespace lagrange
