// Pixel lines written straight into the image: exact pixel sets, lines that
// touch the outside, and a comparison with an independent nearest-pixel line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "drawing_checks.h"
#include "graph2d.h"

namespace lagrange {
namespace {

using testing::Describe;
using testing::PixelSet;
using testing::PixelsOf;

// Must differ from the background index 0: the tests count ink pixels and index-0 pixels
// separately, and an ink of 0 would make both counts say nothing.
constexpr std::uint8_t kInk = 7;

// A 12 x 12 image of index 0.
class SmallImage : public ::testing::Test {
protected:
    // Each test starts from a fresh image of 144 pixels, all of index 0; the 144 in the checks
    // below is 12 * 12.
    SmallImage() { graph.SetImageSize(12, 12); }
    Graph2D graph;
};

// One table row: the two endpoints, passed to DrawLine in this order, and the complete set of
// pixels that call must ink.
struct LineCase {
    const char* name;
    PixelPoint a, b;
    PixelSet pixels;
};
// gtest finds this PrintTo by argument-dependent lookup and prints only the case name when a case
// fails, instead of dumping the struct's bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LinePixels : public SmallImage, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LinePixels, DrawsExactlyThesePixels) {
    const LineCase& c = GetParam();
    graph.DrawLine(c.a, c.b, kInk);
    const PixelSet drawn = PixelsOf(graph.Image(), kInk);
    EXPECT_EQ(drawn, c.pixels) << "drawn: " << Describe(drawn) << "\nexpected: " << Describe(c.pixels);
    // Catches pixels written with an index other than kInk: Shallow inks 5 pixels, so exactly 139
    // must still be 0.
    EXPECT_EQ(PixelsOf(graph.Image(), 0).size(), 144u - c.pixels.size()) << "other pixels were touched";
}

// Reversed pairs such as Shallow and ShallowReversed share one pixel set, so the result must not
// depend on the drawing direction. Half-way ties go toward the left end: in Shallow the ideal row
// is 0.5 at x = 1 and 1.5 at x = 3, giving rows 0 and 1, while in RisingLeftwards it is 4.5 at x =
// 2, giving row 5.
const std::vector<LineCase> kLineCases = {
    {"Shallow", {0, 0}, {4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
    {"ShallowReversed", {4, 2}, {0, 0}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
    {"Steep", {0, 0}, {2, 5}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
    {"DiagonalBackwards", {3, 3}, {0, 0}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    {"VerticalUpShort", {5, 7}, {5, 4}, {{5, 7}, {5, 6}, {5, 5}, {5, 4}}},
    {"SinglePixel", {2, 9}, {2, 9}, {{2, 9}}},
    {"RisingLeftwards", {9, 1}, {1, 5}, {{1, 5}, {2, 5}, {3, 4}, {4, 4}, {5, 3}, {6, 3}, {7, 2}, {8, 2}, {9, 1}}},
    {"RisingRightwards", {1, 5}, {9, 1}, {{1, 5}, {2, 5}, {3, 4}, {4, 4}, {5, 3}, {6, 3}, {7, 2}, {8, 2}, {9, 1}}},
    {"VerticalUp", {4, 8}, {4, 2}, {{4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 7}, {4, 8}}},
    {"Diagonal", {2, 2}, {6, 6}, {{2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}}},
    {"AntiDiagonal", {2, 6}, {6, 2}, {{2, 6}, {3, 5}, {4, 4}, {5, 3}, {6, 2}}},
    // A steep tie is settled from the left end even when drawn from the right.
    {"SteepTieFromTheRight", {6, 0}, {5, 2}, {{5, 2}, {5, 1}, {6, 0}}},
    {"HorizontalLeftwards", {8, 3}, {5, 3}, {{5, 3}, {6, 3}, {7, 3}, {8, 3}}},
    {"LastRowWhole", {0, 11}, {11, 11}, {{0, 11}, {1, 11}, {2, 11}, {3, 11}, {4, 11}, {5, 11},
                                         {6, 11}, {7, 11}, {8, 11}, {9, 11}, {10, 11}, {11, 11}}},
    {"LastColumnCorner", {11, 0}, {11, 1}, {{11, 0}, {11, 1}}},
};

// The table names become the test names, so each must be unique and made only of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Table, LinePixels, ::testing::ValuesIn(kLineCases),
                         [](const ::testing::TestParamInfo<LineCase>& param) {
                             return std::string(param.param.name);
                         });

struct OutsideCase {
    const char* name;
    PixelPoint a, b;
};
void PrintTo(const OutsideCase& c, std::ostream* os) { *os << c.name; }

class LineOutside : public SmallImage, public ::testing::WithParamInterface<OutsideCase> {};

// A line with either end outside 0..11 draws nothing at all, not even the part that would fall
// inside, such as most of EndOnePastRight.
TEST_P(LineOutside, DrawsNothing) {
    const OutsideCase& c = GetParam();
    graph.DrawLine(c.a, c.b, kInk);
    EXPECT_EQ(PixelsOf(graph.Image(), 0).size(), 144u);
}

// FarAway spans the whole int32 range; the smallest value is written as -2147483647 - 1 because
// 2147483648 is not an int literal.
const std::vector<OutsideCase> kOutsideCases = {
    {"EndOnePastRight", {0, 0}, {12, 3}},
    {"StartOnePastRight", {12, 3}, {0, 0}},
    {"EndOnePastBottom", {3, 0}, {3, 12}},
    {"StartOnePastBottom", {11, 12}, {11, 0}},
    {"NegativeX", {-1, 5}, {6, 5}},
    {"NegativeY", {6, 5}, {6, -1}},
    {"OnePastCorner", {12, 12}, {0, 0}},
    {"FarAway", {-2147483647 - 1, 0}, {2147483647, 11}},
};

INSTANTIATE_TEST_SUITE_P(Table, LineOutside, ::testing::ValuesIn(kOutsideCases),
                         [](const ::testing::TestParamInfo<OutsideCase>& param) {
                             return std::string(param.param.name);
                         });

// Many random lines on 64 x 48, drawn both ways, against the nearest-pixel line.
// Half of them are forced horizontal, vertical or diagonal, the rest are free.
TEST(LineAgainstReference, RandomLinesBothWays) {
    constexpr int kWidth = 64;
    constexpr int kHeight = 48;
    Graph2D graph;
    graph.SetImageSize(kWidth, kHeight);
    // A fixed seed makes each run draw the same lines, though uniform_int_distribution may map
    // them to other values under another standard library.
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<int> column(0, kWidth - 1);
    std::uniform_int_distribution<int> row(0, kHeight - 1);
    std::uniform_int_distribution<int> shape(0, 7);
    for (int n = 0; n < 4000; ++n) {
        const PixelPoint a{column(random), row(random)};
        PixelPoint b{column(random), row(random)};
        switch (shape(random)) {
        case 0: b.y = a.y; break;  // horizontal
        case 1: b.x = a.x; break;  // vertical
        case 2:                    // diagonal or anti-diagonal, kept inside
        case 3: {
            // run is capped by the horizontal distance and by the room above and below a, so b
            // stays inside whichever vertical direction is picked: a = (10, 5) with b.x = 40 gives
            // run 5 and b = (15, 10) or (15, 0).
            const int run = std::min({std::abs(b.x - a.x), a.y, kHeight - 1 - a.y});
            b.x = b.x < a.x ? a.x - run : a.x + run;
            // The vertical direction alternates with n, so both diagonals and anti-diagonals
            // occur.
            b.y = (n % 2 == 0) ? a.y + run : a.y - run;
            break;
        }
        default: break;
        }
        const PixelSet expected = testing::ReferenceLine({a.x, a.y}, {b.x, b.y});
        for (const bool reversed : {false, true}) {
            // One image serves every line, so it is cleared before each draw; otherwise the
            // previous line's pixels would be counted.
            graph.FillImage(0);
            graph.DrawLine(reversed ? b : a, reversed ? a : b, 1);
            const PixelSet drawn = PixelsOf(graph.Image(), 1);
            // ASSERT stops at the first wrong line instead of reporting thousands of failures.
            ASSERT_EQ(drawn, expected) << "line (" << a.x << "," << a.y << ")-(" << b.x << "," << b.y << ")"
                                       << (reversed ? " drawn backwards" : "") << "\ndrawn: " << Describe(drawn)
                                       << "\nexpected: " << Describe(expected);
        }
    }
}

}  // namespace
}  // namespace lagrange
