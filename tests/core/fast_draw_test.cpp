// The Draw command evaluates all samples together; the plain loop, one sample
// after the other, is its reference. On thousands of point sets of every kind a
// user can make (and some only a test can), both must leave the drawing in the
// same state bit for bit: every curve sample, the step, the fault and its
// message, and every pixel.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "chebyshev_layout.h"
#include "float48.h"
#include "fp_error.h"
#include "graph2d.h"
#include "lagrange_curve.h"
#include "lagrange_samples.h"
#include "start_picture.h"

namespace lagrange {
namespace {

// Far beyond any six-byte value: marks curve entries a Draw did not write.
constexpr double kUnset = 1e300;

struct PointSet {
    std::string kind;
    std::vector<WorldPoint> points;
};

// What a Draw left behind.
struct Outcome {
    std::optional<FloatingPointFault> fault;
    std::string message;
};

// Each way of stepping all samples together: in the widest lanes the processor
// has, in two lanes to a vector (where the processor has wider ones, as those
// are then not the Draw's), and one sample at a time.
class FastDraw : public ::testing::TestWithParam<Evaluation> {
protected:
    void SetUp() override {
        if (GetParam() == Evaluation::AllSamplesTogetherInNarrowLanes &&
            LanesPerVector(SampleSteps::InNarrowLanes) == LanesPerVector(SampleSteps::InLanes)) {
            GTEST_SKIP() << "the Draw's own lanes are the narrow ones here";
        }
    }

    FastDraw() {
        for (auto* graph : {&fast_, &plain_}) {
            graph->SetImageSize(kImageWidth, kImageHeight);
            SetStartWindow(*graph);
        }
    }

    static Outcome Draw(Graph2D& graph, const PointSet& set, Evaluation evaluation) {
        graph.FillImage(kBackgroundIndex);
        // Leftovers of an earlier Draw must survive where a fault stops this one.
        for (WorldPoint& sample : graph.Curve) sample = {kUnset, kUnset};
        graph.Step = 0.0;
        graph.PointCount = static_cast<int>(set.points.size());
        std::copy(set.points.begin(), set.points.end(), graph.Points.begin());
        try {
            ComputeAndDrawCurve(graph, graph.PointCount, evaluation);
        } catch (const FloatingPointError& error) {
            return {error.fault(), error.what()};
        }
        return {};
    }

    static bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

    // Draws the set both ways and compares everything; returns the outcome.
    Outcome ExpectSameDraw(const PointSet& set) {
        const Outcome fast = Draw(fast_, set, GetParam());
        const Outcome plain = Draw(plain_, set, Evaluation::OneSampleAfterAnother);
        const std::string what = set.kind + " with " + std::to_string(set.points.size()) + " points";
        EXPECT_EQ(fast.fault, plain.fault) << what;
        EXPECT_EQ(fast.message, plain.message) << what;
        EXPECT_TRUE(SameBits(fast_.Step, plain_.Step)) << what;
        for (std::size_t k = 0; k < fast_.Curve.size(); ++k) {
            if (!SameBits(fast_.Curve[k].x, plain_.Curve[k].x) || !SameBits(fast_.Curve[k].y, plain_.Curve[k].y)) {
                ADD_FAILURE() << what << ": sample " << k << " is (" << fast_.Curve[k].x << ", " << fast_.Curve[k].y
                              << ") instead of (" << plain_.Curve[k].x << ", " << plain_.Curve[k].y << ")";
                break;
            }
        }
        EXPECT_TRUE(fast_.Image().Bytes() == plain_.Image().Bytes()) << what << ": the pictures differ";
        return plain;
    }

    Graph2D fast_;
    Graph2D plain_;
};

// Point sets as presses make them: pixels mapped to world points.
class Presses {
public:
    explicit Presses(std::uint64_t seed) : rng_(seed) {}

    int Below(int bound) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(bound)); }
    double Unit() { return static_cast<double>(rng_() >> 11) * 0x1p-53; }

    WorldPoint At(const Graph2D& graph, int column, int row) const {
        return {graph.WorldX(column), graph.WorldY(row)};
    }

    // n presses in distinct columns from [first, first + width).
    std::vector<WorldPoint> DistinctColumns(const Graph2D& graph, int n, int first, int width) {
        std::vector<int> columns(static_cast<std::size_t>(width));
        for (int c = 0; c < width; ++c) columns[static_cast<std::size_t>(c)] = first + c;
        std::vector<WorldPoint> points;
        for (int k = 0; k < n && k < width; ++k) {
            std::swap(columns[static_cast<std::size_t>(k)],
                      columns[static_cast<std::size_t>(k + Below(width - k))]);
            points.push_back(At(graph, columns[static_cast<std::size_t>(k)], Below(kImageHeight)));
        }
        return points;
    }

private:
    std::mt19937_64 rng_;
};

TEST_P(FastDraw, SameResultsAsThePlainLoopOnThousandsOfPointSets) {
    Presses presses(0x5EED0F1A6A11u);
    const Graph2D& g = plain_;
    std::vector<PointSet> sets;

    for (int k = 0; k < 900; ++k) {  // spread over the whole drawing, up to 30 points
        sets.push_back({"spread", presses.DistinctColumns(g, 1 + presses.Below(30), 0, kImageWidth)});
    }
    for (int k = 0; k < 400; ++k) {  // crowded into a few neighbouring columns: huge values, cut-off curves
        const int width = 3 + presses.Below(25);
        sets.push_back({"crowded", presses.DistinctColumns(g, 2 + presses.Below(width - 1), presses.Below(kImageWidth - width), width)});
    }
    for (int k = 0; k < 250; ++k) {  // a repeated column, or a double click
        std::vector<WorldPoint> points = presses.DistinctColumns(g, 2 + presses.Below(20), 0, kImageWidth);
        const WorldPoint twin = points[static_cast<std::size_t>(presses.Below(static_cast<int>(points.size())))];
        const bool doubleClick = presses.Below(2) == 0;
        points.insert(points.begin() + presses.Below(static_cast<int>(points.size()) + 1),
                      doubleClick ? twin : WorldPoint{twin.x, presses.At(g, 0, presses.Below(kImageHeight)).y});
        sets.push_back({doubleClick ? "double click" : "repeated column", points});
    }
    for (int k = 0; k < 200; ++k) {  // on a binary grid: exact ties in the divisions and roundings
        std::vector<WorldPoint> points;
        const int n = 2 + presses.Below(14);
        std::vector<int> used;
        while (static_cast<int>(points.size()) < n) {
            const int step = presses.Below(80) - 40;
            bool seen = false;
            for (int u : used) seen = seen || u == step;
            if (seen) continue;
            used.push_back(step);
            points.push_back({step * 0.125, (presses.Below(97) - 48) * 0.0625});
        }
        sets.push_back({"binary grid", points});
    }
    // Nodes just beside sample abscissae, a 26-bit multiple of 2^-30 away: the
    // products (x - x_j) * L then have 65 or 66 bits, and some lie exactly
    // halfway between two extended values.
    std::vector<double> abscissae;
    {
        Graph2D probe;
        probe.SetImageSize(kImageWidth, kImageHeight);
        SetStartWindow(probe);
        probe.FillImage(kBackgroundIndex);
        probe.Points[0] = {0.0, 0.0};
        probe.PointCount = 1;
        ComputeAndDrawCurve(probe, 1);
        for (int j = 0; j < kSampleCount; ++j) abscissae.push_back(StoreDouble(Float48::Narrow(probe.Curve[j].x).Widen()));
    }
    for (int k = 0; k < 150; ++k) {
        std::vector<WorldPoint> points;
        const int n = 3 + presses.Below(10);
        for (int m = 0; m < n; ++m) {
            // Now and then right on the sample: that basis product is zero.
            const double offset = presses.Below(8) == 0 ? 0.0
                                  : std::ldexp(static_cast<double>((1 << 25) + presses.Below(1 << 25)), -30 - presses.Below(3));
            const double x = abscissae[static_cast<std::size_t>(presses.Below(kSampleCount))] + (presses.Below(2) ? offset : -offset);
            points.push_back({x, presses.Unit() * 8 - 4});
        }
        sets.push_back({"beside samples", points});
    }
    for (int k = 0; k < 150; ++k) {  // nodes a few units of the six-byte grid apart: products overflow
        std::vector<WorldPoint> points;
        const double base = presses.Unit() * 8 - 4;
        const double spacing = std::ldexp(1.0, -36 - presses.Below(4));
        const int n = 3 + presses.Below(10);
        for (int m = 0; m < n; ++m) points.push_back({base + m * spacing, presses.Unit() * 10 - 5});
        sets.push_back({"tiny spacing", points});
    }
    for (int k = 0; k < 100; ++k) {  // presses outside the drawing (a held button drags the pointer off it)
        std::vector<WorldPoint> points = presses.DistinctColumns(g, 1 + presses.Below(12), 0, kImageWidth);
        for (WorldPoint& p : points) {
            if (presses.Below(3) == 0) p = presses.At(g, presses.Below(3000) - 1500, presses.Below(3000) - 1500);
        }
        sets.push_back({"outside", points});
    }
    for (int k = 0; k < 40; ++k) {  // many presses, up to the 801 the drawing holds
        std::vector<WorldPoint> points;
        const int n = 100 + presses.Below(702);
        if (presses.Below(2) == 0 && n <= kImageWidth) {
            points = presses.DistinctColumns(g, n, 0, kImageWidth);
        } else {
            for (int m = 0; m < n; ++m) points.push_back(presses.At(g, presses.Below(kImageWidth), presses.Below(kImageHeight)));
        }
        sets.push_back({"many presses", points});
    }

    int complete = 0, overflow = 0, division = 0, invalid = 0;
    for (const PointSet& set : sets) {
        const Outcome outcome = ExpectSameDraw(set);
        if (HasFailure()) break;
        if (!outcome.fault) ++complete;
        else if (*outcome.fault == FloatingPointFault::Overflow) ++overflow;
        else if (*outcome.fault == FloatingPointFault::DivisionByZero) ++division;
        else ++invalid;
    }
    // The sets must reach every way a Draw can end, or the comparison proves little.
    EXPECT_GT(complete, 100);
    EXPECT_GT(overflow, 20);
    EXPECT_GT(division, 20);
    EXPECT_GT(invalid, 20);
    RecordProperty("complete", complete);
    RecordProperty("overflow", overflow);
    RecordProperty("division", division);
    RecordProperty("invalid", invalid);
    std::printf("%zu point sets: %d complete, %d overflow, %d division by zero, %d invalid\n", sets.size(), complete,
                overflow, division, invalid);
}

// The costliest layout stays exact too: many basis products kept in range over
// most of the curve.
TEST_P(FastDraw, SameResultsForTheCostliestLayout) {
    std::vector<WorldPoint> points;
    int row = 0;
    for (const int column : testing::ChebyshevColumnsBitReversed(120, kImageWidth)) {
        points.push_back({plain_.WorldX(column), plain_.WorldY(240 + (row++ * 7) % 21)});
    }
    ExpectSameDraw({"Chebyshev columns", points});
    int evaluated = 0;
    while (evaluated < kSampleCount && plain_.Curve[static_cast<std::size_t>(evaluated)].y != kUnset) ++evaluated;
    EXPECT_GT(evaluated, 150) << "the layout should keep most samples in range";
}

std::string StepsName(Evaluation evaluation) {
    switch (evaluation) {
        case Evaluation::AllSamplesTogetherInNarrowLanes: return "NarrowLanes";
        case Evaluation::AllSamplesTogetherOneByOne: return "OneByOne";
        default: return "Lanes";
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, FastDraw,
                         ::testing::Values(Evaluation::AllSamplesTogether, Evaluation::AllSamplesTogetherInNarrowLanes,
                                           Evaluation::AllSamplesTogetherOneByOne),
                         [](const ::testing::TestParamInfo<Evaluation>& param) { return StepsName(param.param); });

}  // namespace

// The way of stepping by its name in the test list, not as bytes.
void PrintTo(Evaluation evaluation, std::ostream* out) { *out << StepsName(evaluation); }

}  // namespace lagrange
