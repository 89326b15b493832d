// Point marks (plus signs that are drawn whole or not at all) and open polylines
// whose segments are left out when they touch the outside of the image.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "drawing_checks.h"
#include "graph2d.h"
#include "start_picture.h"

namespace lagrange {
namespace {

using testing::Describe;
using testing::ExpectFault;
using testing::kInvalidOperation;
using testing::Pixel;
using testing::PixelSet;
using testing::PixelsOf;

// The start-up mapping on a white 500 x 500 image without axes.
class WhiteStartWindow : public ::testing::Test {
protected:
    // The size is set before the fill so that every one of the 500 x 500 pixels starts at index
    // 255; the start-up window is then set on that blank image.
    WhiteStartWindow() {
        graph.SetImageSize(500, 500);
        graph.FillImage(255);
        SetStartWindow(graph);
    }
    // Everything that is not white any more.
    PixelSet Drawn() const {
        // Scans the whole image rather than one colour, so a stray pixel of any other index also
        // shows up in the comparisons.
        PixelSet drawn;
        for (int y = 0; y < 500; ++y) {
            for (int x = 0; x < 500; ++x) {
                if (graph.Image().Pixel(x, y) != 255) drawn.insert({x, y});
            }
        }
        return drawn;
    }
    Graph2D graph;
};

// The world point shown at a pixel of the start-up window: 50 pixels per unit
// across, 500/12 down, origin at (250, 250).
WorldPoint WorldOfPixel(int x, int y) {
    // For example, pixel (10, 10) gives (-4.8, 5.76), and pixel (300, 208) gives (1, 1.008).
    return {(x - 250) / 50.0, (250 - y) * 12.0 / 500.0};
}

// One cross per case: its centre pixel, and whether the whole plus sign is expected or nothing at
// all.
struct CrossCase {
    const char* name;
    int cx, cy;
    bool drawn;
};
// Lets googletest print a failing parameter by its name instead of as raw bytes.
void PrintTo(const CrossCase& c, std::ostream* os) { *os << c.name; }

class CrossMark : public WhiteStartWindow, public ::testing::WithParamInterface<CrossCase> {};

TEST_P(CrossMark, IsWholeAroundItsPixelOrAbsent) {
    const CrossCase& c = GetParam();
    // A half-length of 10 gives arms from cx - 10 to cx + 10 and from cy - 10 to cy + 10. That
    // makes 21 + 21 pixels, with the shared centre counted once in the set, so 41 in all.
    graph.DrawCross(WorldOfPixel(c.cx, c.cy), 10, kMarkIndex);
    PixelSet expected;
    if (c.drawn) {
        for (int k = -10; k <= 10; ++k) {
            expected.insert({c.cx + k, c.cy});
            expected.insert({c.cx, c.cy + k});
        }
    }
    const PixelSet marked = PixelsOf(graph.Image(), kMarkIndex);
    EXPECT_EQ(marked, expected) << "marked: " << Describe(marked);
    // Every non-white pixel must be one of the marked ones, so nothing else was drawn in another
    // colour.
    EXPECT_EQ(Drawn(), marked) << "pixels in other colours";
}

// A cross fits only when both centre coordinates lie in 10..489. Then its arms reach exactly 0 and
// 499 at most. One pixel further, 9 or 490, would put an arm end at -1 or 500, so the whole cross
// is left out.
const std::vector<CrossCase> kCrossCases = {
    {"Centre", 250, 250, true},
    {"TopLeftmost", 10, 10, true},
    {"BottomRightmost", 489, 489, true},
    {"LeftmostLow", 10, 489, true},
    {"RightmostHigh", 489, 10, true},
    {"OffCentre", 123, 321, true},
    {"OneTooFarLeft", 9, 250, false},
    {"OneTooFarRight", 490, 250, false},
    {"OneTooHigh", 250, 9, false},
    {"OneTooLow", 250, 490, false},
    {"Corner", 0, 0, false},
    {"LastPixel", 499, 499, false},
};

INSTANTIATE_TEST_SUITE_P(Table, CrossMark, ::testing::ValuesIn(kCrossCases),
                         [](const ::testing::TestParamInfo<CrossCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(WhiteStartWindow, CrossTakesTheGivenColour) {
    graph.DrawCross({0, 0}, 10, kCurveIndex);
    // 41 pixels: two arms of 21 pixels each, sharing the centre.
    EXPECT_EQ(PixelsOf(graph.Image(), kCurveIndex).size(), 41u);
    EXPECT_EQ(graph.Image().Pixel(250, 250), kCurveIndex);
}

// y = -6e7 maps to a row near 250 + 6e7 * 500 / 12, about 2.5e9, which is above the largest 32-bit
// integer; the fault comes before any pixel is set.
TEST_F(WhiteStartWindow, CrossFarOutsideThe32BitRangeFaults) {
    ExpectFault([&] { graph.DrawCross({0, -6e7}, 10, kMarkIndex); }, FloatingPointFault::InvalidOperation,
                kInvalidOperation);
    EXPECT_TRUE(Drawn().empty());
}

// Curves: the pixels drawn are those of the listed pixel segments.
struct CurveCase {
    const char* name;
    std::vector<WorldPoint> points;
    // The expected pixel segments, given by their end pixels; a segment with an end outside 0..499
    // is simply not listed.
    std::vector<std::pair<Pixel, Pixel>> segments;
};
void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name; }

class CurveSegments : public WhiteStartWindow, public ::testing::WithParamInterface<CurveCase> {};

TEST_P(CurveSegments, DrawsOnlySegmentsWithBothEndsInside) {
    const CurveCase& c = GetParam();
    graph.DrawCurve(c.points, kCurveIndex);
    PixelSet expected;
    // Consecutive segments share an end pixel; merge leaves that duplicate behind in the source
    // set, so the union still holds it once.
    for (const auto& [from, to] : c.segments) expected.merge(testing::ReferenceLine(from, to));
    const PixelSet drawn = Drawn();
    EXPECT_EQ(drawn, expected) << "drawn: " << Describe(drawn) << "\nexpected: " << Describe(expected);
    EXPECT_EQ(PixelsOf(graph.Image(), kCurveIndex), drawn) << "pixels in other colours";
}

// Rows come from 250 - y * 500 / 12 rounded: y = 1 gives 208.33 so 208, y = -1 gives 292, and y =
// 5.9 gives 4. Next, y = -5.976 gives exactly 499, while y = -6 gives 500, just outside. Finally,
// x = 4.98 gives column 499 and x = 5 gives 500, so that single segment is dropped.
const std::vector<CurveCase> kCurveCases = {
    {"SinglePoint", {{0, 0}}, {}},
    {"Inside", {{-1, 0}, {0, 1}, {1, -1}}, {{{200, 250}, {250, 208}}, {{250, 208}, {300, 292}}}},
    // (0.5, 7) is at row -42: both segments next to it are left out.
    {"LeavesTheTopAndComesBack",
     {{-1, 0}, {0, 5.9}, {0.5, 7}, {1, 5.9}, {2, 0}},
     {{{200, 250}, {250, 4}}, {{300, 4}, {350, 250}}}},
    // (-1, -7) is at row 542.
    {"LeavesTheBottomAndComesBack",
     {{-3, 0}, {-2, -2}, {-1, -7}, {0, -2}, {1, 0}},
     {{{100, 250}, {150, 333}}, {{250, 333}, {300, 250}}}},
    {"TouchesTheLastRow", {{-2, 0}, {-1, -5.976}, {0, 0}}, {{{150, 250}, {200, 499}}, {{200, 499}, {250, 250}}}},
    {"OnePastTheLastRow", {{-2, 0}, {-1, -6}, {0, 0}}, {}},
    {"TouchesTheLastColumn", {{4, 0}, {4.98, 1}}, {{{450, 250}, {499, 208}}}},
    {"OnePastTheLastColumn", {{4, 0}, {5, 1}}, {}},
};

INSTANTIATE_TEST_SUITE_P(Table, CurveSegments, ::testing::ValuesIn(kCurveCases),
                         [](const ::testing::TestParamInfo<CurveCase>& param) {
                             return std::string(param.param.name);
                         });

// A point whose row does not fit 32 bits stops the curve; what was drawn stays.
struct CurveFaultCase {
    const char* name;
    std::vector<WorldPoint> points;
    // The segments already drawn when the faulting point is reached; they must still be in the
    // image afterwards.
    std::vector<std::pair<Pixel, Pixel>> drawnBefore;
};
void PrintTo(const CurveFaultCase& c, std::ostream* os) { *os << c.name; }

class CurveFault : public WhiteStartWindow, public ::testing::WithParamInterface<CurveFaultCase> {};

TEST_P(CurveFault, StopsAndKeepsTheEarlierSegments) {
    const CurveFaultCase& c = GetParam();
    ExpectFault([&] { graph.DrawCurve(c.points, kCurveIndex); }, FloatingPointFault::InvalidOperation,
                kInvalidOperation);
    PixelSet expected;
    for (const auto& [from, to] : c.drawnBefore) expected.merge(testing::ReferenceLine(from, to));
    EXPECT_EQ(Drawn(), expected) << "drawn: " << Describe(Drawn());
}

// A single point has no segment but is still converted, so it faults. In the last case, (0, 7)
// lies above the image, so its two segments are skipped without stopping the curve. The segment
// from (1, 0) to (2, 1) is then drawn before (3, 6e7) faults, and (4, 0) is never reached.
INSTANTIATE_TEST_SUITE_P(
    Table, CurveFault,
    ::testing::Values(
        CurveFaultCase{"SinglePointIsStillConverted", {{0, -6e7}}, {}},
        CurveFaultCase{"FirstPoint", {{0, 6e7}, {1, 0}, {2, 0}}, {}},
        CurveFaultCase{"ThirdPoint",
                       {{-1, 0}, {0, 1}, {1, -6e7}, {2, 0}},
                       {{{200, 250}, {250, 208}}}},
        CurveFaultCase{"AfterALeftOutSegment",
                       {{-2, 0}, {-1, 1}, {0, 7}, {1, 0}, {2, 1}, {3, 6e7}, {4, 0}},
                       {{{150, 250}, {200, 208}}, {{300, 250}, {350, 208}}}}),
    [](const ::testing::TestParamInfo<CurveFaultCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace lagrange
