// World <-> pixel mapping of the drawing, the image fill, and the faults of both.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "drawing_checks.h"
#include "extended.h"
#include "graph2d.h"
#include "start_picture.h"

namespace lagrange {
namespace {

using testing::ExpectFault;
using testing::kDivisionByZero;
using testing::kInvalidOperation;

// The start-up window (x -5..5, y -6..6) on 500 x 500 pixels.
class StartWindowMapping : public ::testing::Test {
protected:
    // The image size is set before the window because the scales are derived from it: 500 pixels
    // over a width of 10 give KX = 50.
    StartWindowMapping() {
        graph.SetImageSize(500, 500);
        SetStartWindow(graph);
    }
    Graph2D graph;
};

// SetWindow on 500 x 500: the offsets are formed from the scales as stored.
struct ScaleCase {
    const char* name;
    double xMin, xMax, yMin, yMax;
    // Expected scale and offset per axis, compared for exact equality; ScreenX computes KX * x +
    // OX and ScreenY computes OY - KY * y.
    double kx, ky, ox, oy;
};
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class WindowScales : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(WindowScales, AreStoredAsDoubles) {
    const ScaleCase& c = GetParam();
    Graph2D graph;
    graph.SetImageSize(500, 500);
    graph.SetWindow(c.xMin, c.xMax, c.yMin, c.yMax);
    // For StartUp, KX is 500 / 10 = 50 and OX is 5 * 50 = 250, which puts the left edge x = -5 on
    // column 0.
    EXPECT_EQ(graph.KX, c.kx);
    EXPECT_EQ(graph.KY, c.ky);
    EXPECT_EQ(graph.OX, c.ox);
    EXPECT_EQ(graph.OY, c.oy);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowScales,
    ::testing::Values(ScaleCase{"StartUp", -5, 5, -6, 6, 50.0, 41.666666666666664, 250.0, 250.0},
                      // 7 x the stored 500/12; with the unrounded quotient it would be 291.6666666666667
                      ScaleCase{"TwelveWide", -7, 5, -5, 7, 41.666666666666664, 41.666666666666664,
                                291.66666666666663, 291.66666666666663}),
    [](const ::testing::TestParamInfo<ScaleCase>& param) { return std::string(param.param.name); });


TEST_F(StartWindowMapping, PixelsMapToTheWorldEdgesAndCentre) {
    // Pixel 500, one past the last column or row, maps to the right or bottom edge. Rows grow
    // downward, so row 0 is y = 6.
    EXPECT_EQ(graph.WorldX(250), 0.0);
    EXPECT_EQ(graph.WorldX(0), -5.0);
    EXPECT_EQ(graph.WorldX(500), 5.0);
    EXPECT_EQ(graph.WorldY(0), 6.0);
    EXPECT_EQ(graph.WorldY(250), 0.0);
    EXPECT_EQ(graph.WorldY(500), -6.0);
    // Far outside: the quotient rounded once from extended (in double it would
    // come out as 2337.5040000000004).
    EXPECT_EQ(graph.WorldY(-97146), 2337.504);
}

// Maps each of the 500 columns and rows to the world and back; rounding to nearest in ScreenX and
// ScreenY must absorb whatever error the round trip through doubles brings.
TEST_F(StartWindowMapping, EveryPixelMapsBackOntoItself) {
    for (std::int32_t p = 0; p < 500; ++p) {
        EXPECT_EQ(graph.ScreenX(graph.WorldX(p)), p) << "column " << p;
        EXPECT_EQ(graph.ScreenY(graph.WorldY(p)), p) << "row " << p;
    }
}

// ScreenX / ScreenY: rounding to nearest with ties to even, and the 32-bit range.
enum class Window { Start, Unit };  // Unit: x and y 0..500 on 500 x 500, one pixel per unit
enum class Axis { X, Y };

struct ScreenCase {
    const char* name;
    Window window;
    Axis axis;
    double world;
    std::optional<std::int32_t> pixel;  // nothing: "Invalid floating point operation"
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class ScreenMapping : public ::testing::TestWithParam<ScreenCase> {
protected:
    ScreenMapping() {
        graph.SetImageSize(500, 500);
        // GetParam is available in the constructor of a TestWithParam fixture, so the window is
        // chosen per case before the test body runs.
        if (GetParam().window == Window::Start) {
            SetStartWindow(graph);
        } else {
            graph.SetWindow(0, 500, 0, 500);  // ScreenX(x) = x, ScreenY(y) = 500 - y
        }
    }
    // Routes to ScreenX or ScreenY by the case's axis, so one test body serves both.
    std::int32_t Screen(double world) const {
        return GetParam().axis == Axis::X ? graph.ScreenX(world) : graph.ScreenY(world);
    }
    Graph2D graph;
};

TEST_P(ScreenMapping, RoundsToTheExpectedPixelOrFaults) {
    const ScreenCase& c = GetParam();
    if (c.pixel) {
        EXPECT_EQ(Screen(c.world), *c.pixel);
    } else {
        // The cast to void only discards the result; ExpectFault checks the fault kind together
        // with kInvalidOperation.
        ExpectFault([&] { (void)Screen(c.world); }, FloatingPointFault::InvalidOperation, kInvalidOperation);
    }
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Start-up pixels follow from 50 * x + 250 and 250 - 41.666666666666664 * y.
// RowProductKeptInExtended must lie just below 487.5, since an exact tie would go to the even 488.
// FarBelowOverflows gives about 2.5e9, beyond int32. At the ends of int32, ties decide the
// outcome: 2147483647.5 goes to the even 2147483648 and faults, while -2147483648.5 goes to the
// even -2147483648 and fits. For rows, 500 - (-2147483147) is exactly 2147483647.
const std::vector<ScreenCase> kScreenCases = {
    // start-up window
    {"LeftEdge", Window::Start, Axis::X, -5.0, 0},
    {"RightEdgeOnePast", Window::Start, Axis::X, 5.0, 500},
    {"AlmostRightEdge", Window::Start, Axis::X, 4.95, 498},  // 4.95 lies just above 4.95: 497.5000...09
    {"Origin", Window::Start, Axis::X, 0.0, 250},
    // 50 * -4.71 + 250 is 14.5000000000000018 in extended; a product rounded to
    // double first would give exactly 14.5 and round to 14.
    {"ProductKeptInExtended", Window::Start, Axis::X, -4.71, 15},
    {"RowProductKeptInExtended", Window::Start, Axis::Y, -5.7, 487},
    {"TopEdge", Window::Start, Axis::Y, 6.0, 0},
    {"BottomEdgeOnePast", Window::Start, Axis::Y, -6.0, 500},
    {"AxisRow", Window::Start, Axis::Y, 0.0, 250},
    {"FarBelowOverflows", Window::Start, Axis::Y, -6e7, std::nullopt},
    {"FarAboveOverflows", Window::Start, Axis::Y, 6e7, std::nullopt},
    {"HugeXOverflows", Window::Start, Axis::X, 1e300, std::nullopt},
    {"NaNIsInvalid", Window::Start, Axis::X, kNaN, std::nullopt},
    {"InfinityIsInvalid", Window::Start, Axis::Y, kInf, std::nullopt},
    // ties go to the even neighbour
    {"HalfToZero", Window::Unit, Axis::X, 0.5, 0},
    {"OneAndAHalfToTwo", Window::Unit, Axis::X, 1.5, 2},
    {"TwoAndAHalfToTwo", Window::Unit, Axis::X, 2.5, 2},
    {"ThreeAndAHalfToFour", Window::Unit, Axis::X, 3.5, 4},
    {"MinusHalfToZero", Window::Unit, Axis::X, -0.5, 0},
    {"MinusOneAndAHalfToMinusTwo", Window::Unit, Axis::X, -1.5, -2},
    {"RowHalfUpToEven", Window::Unit, Axis::Y, 0.5, 500},      // 499.5
    {"RowHalfDownToEven", Window::Unit, Axis::Y, 1.5, 498},    // 498.5
    {"RowHalfDownToEven2", Window::Unit, Axis::Y, 2.5, 498},   // 497.5
    // the 32-bit range
    {"LargestColumnFits", Window::Unit, Axis::X, 2147483647.0, 2147483647},
    {"JustBelowTieFits", Window::Unit, Axis::X, 2147483647.25, 2147483647},
    {"TieAboveLargestOverflows", Window::Unit, Axis::X, 2147483647.5, std::nullopt},
    {"PastLargestOverflows", Window::Unit, Axis::X, 2147483648.0, std::nullopt},
    {"SmallestColumnFits", Window::Unit, Axis::X, -2147483648.0, -2147483647 - 1},
    {"TieBelowSmallestRoundsInside", Window::Unit, Axis::X, -2147483648.5, -2147483647 - 1},
    {"PastSmallestOverflows", Window::Unit, Axis::X, -2147483649.0, std::nullopt},
    {"LargestRowFits", Window::Unit, Axis::Y, -2147483147.0, 2147483647},
    {"PastLargestRowOverflows", Window::Unit, Axis::Y, -2147483148.0, std::nullopt},
    {"SmallestRowFits", Window::Unit, Axis::Y, 2147484148.0, -2147483647 - 1},
    {"PastSmallestRowOverflows", Window::Unit, Axis::Y, 2147484149.0, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Table, ScreenMapping, ::testing::ValuesIn(kScreenCases),
                         [](const ::testing::TestParamInfo<ScreenCase>& param) {
                             return std::string(param.param.name);
                         });

// A window with no width or no height. The scale is the image size over the span, so even the
// all-zero window divides 500 by zero rather than forming 0 / 0.
struct EmptyWindowCase {
    const char* name;
    double xMin, xMax, yMin, yMax;
};
void PrintTo(const EmptyWindowCase& c, std::ostream* os) { *os << c.name; }

class EmptyWindow : public ::testing::TestWithParam<EmptyWindowCase> {};

TEST_P(EmptyWindow, DividesByZero) {
    const EmptyWindowCase& c = GetParam();
    Graph2D graph;
    graph.SetImageSize(500, 500);
    // The fault must come from SetWindow itself, not later from a mapping call.
    ExpectFault([&] { graph.SetWindow(c.xMin, c.xMax, c.yMin, c.yMax); }, FloatingPointFault::DivisionByZero,
                kDivisionByZero);
}

INSTANTIATE_TEST_SUITE_P(Table, EmptyWindow,
                         ::testing::Values(EmptyWindowCase{"NoWidth", 1, 1, -6, 6},
                                           EmptyWindowCase{"NoHeight", -5, 5, 2, 2},
                                           EmptyWindowCase{"NoWidthAtZero", 0, 0, -6, 6},
                                           EmptyWindowCase{"Nothing", 0, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<EmptyWindowCase>& param) {
                             return std::string(param.param.name);
                         });

// FillImage sets every pixel, whatever the row padding.
struct FillCase {
    const char* name;
    int width, height;
    std::uint8_t colour;
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class ImageFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(ImageFill, SetsEveryPixel) {
    const FillCase& c = GetParam();
    Graph2D graph;
    graph.SetImageSize(c.width, c.height);
    graph.FillImage(c.colour);
    // Counting goes through Pixel(x, y) rather than the raw bytes, so no row padding is counted or
    // required to hold the colour.
    const PaletteImage& image = graph.Image();
    ASSERT_EQ(image.Width(), c.width);
    ASSERT_EQ(image.Height(), c.height);
    int filled = 0;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) filled += image.Pixel(x, y) == c.colour ? 1 : 0;
    }
    EXPECT_EQ(filled, c.width * c.height);
}

TEST(ImageFillStartUp, FreshImageBecomesAllWhite) {
    Graph2D graph;
    graph.SetImageSize(500, 500);
    graph.FillImage(255);
    const std::vector<std::uint8_t>& bytes = graph.Image().Bytes();
    // 250000 bytes for 500 x 500 means rows of width 500 carry no padding, so every byte must hold
    // 255.
    ASSERT_EQ(bytes.size(), 250000u);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), std::uint8_t{255}), 250000);
}

INSTANTIATE_TEST_SUITE_P(Table, ImageFill,
                         ::testing::Values(FillCase{"OddWidth", 7, 3, 9},
                                           FillCase{"OneColumn", 1, 5, 61}),
                         [](const ::testing::TestParamInfo<FillCase>& param) {
                             return std::string(param.param.name);
                         });

// World to pixel is settled from doubles where that is safe; it must agree with
// the extended computation everywhere, above all next to the half-way points
// between pixels, where the two part.
TEST(ScreenMapping, AgreesWithTheExtendedComputation) {
    std::mt19937_64 rng(0x5C2EE4);
    // The top 53 bits of each 64-bit draw, times 2^-53, give a double in [0, 1) on an even grid,
    // with every value exact.
    const auto unit = [&rng] { return static_cast<double>(rng() >> 11) * 0x1p-53; };
    Graph2D graph;
    graph.SetImageSize(500, 500);
    int nearHalf = 0;
    for (int window = 0; window < 200; ++window) {
        // (unit() - 0.5) times 2^(k - 8), with k in 0..19, places the window's corner anywhere
        // from very near zero to about ±1024, which varies the size of the offsets.
        const double xMin = (unit() - 0.5) * std::ldexp(1.0, static_cast<int>(rng() % 20) - 8);
        const double yMin = (unit() - 0.5) * std::ldexp(1.0, static_cast<int>(rng() % 20) - 8);
        // Spans run from 0.001 to about 20.001 and are never 0, so SetWindow cannot divide by
        // zero; KX and KY range from about 25 up to 500000.
        graph.SetWindow(xMin, xMin + unit() * 20 + 1e-3, yMin, yMin + unit() * 20 + 1e-3);
        for (int k = 0; k < 2000; ++k) {
            // World coordinates of pixel half-way points, nudged by a few units
            // of their last place, and plain random ones.
            const double pixel = static_cast<double>(static_cast<int>(rng() % 1400) - 700) + 0.5;
            // x and y are the world coordinates that the mapping would send onto that half-way
            // point, up to the rounding of these doubles.
            double x = graph.WorldX(0) + pixel / graph.KX;
            double y = (graph.OY - pixel) / graph.KY;
            // nudge starts in -4..4 and steps toward 0, so x and y move that many representable
            // doubles up or down; a start of 0 leaves them on the computed point.
            for (int nudge = static_cast<int>(rng() % 9) - 4; nudge != 0; nudge += nudge > 0 ? -1 : 1) {
                x = std::nextafter(x, nudge > 0 ? 1e300 : -1e300);
                y = std::nextafter(y, nudge > 0 ? 1e300 : -1e300);
            }
            // One sample in four is replaced by a plain random point in [-500, 500).
            if (k % 4 == 0) {
                x = (unit() - 0.5) * 1e3;
                y = (unit() - 0.5) * 1e3;
            }
            // The reference forms the whole product and sum in extended precision and rounds once
            // to int32, throwing FloatingPointError when the result is out of range.
            const auto exactX = [&] { return RoundToInt32(Extended(graph.KX) * Extended(x) + Extended(graph.OX)); };
            const auto exactY = [&] { return RoundToInt32(Extended(graph.OY) - Extended(graph.KY) * Extended(y)); };
            std::optional<std::int32_t> expectedX, expectedY;
            // When the reference throws, the double path must throw too, which the else branches
            // check.
            try { expectedX = exactX(); } catch (const FloatingPointError&) {}
            try { expectedY = exactY(); } catch (const FloatingPointError&) {}
            if (expectedX) {
                ASSERT_EQ(graph.ScreenX(x), *expectedX) << "x = " << x << " in window " << window;
                const double scaled = graph.KX * x + graph.OX;
                // Counts samples whose double result lies within 1e-9 of a half-way point, where a
                // computation in doubles alone could round differently.
                nearHalf += std::fabs(std::fabs(scaled - std::round(scaled)) - 0.5) < 1e-9 ? 1 : 0;
            } else {
                EXPECT_THROW(graph.ScreenX(x), FloatingPointError);
            }
            if (expectedY) {
                ASSERT_EQ(graph.ScreenY(y), *expectedY) << "y = " << y << " in window " << window;
            } else {
                EXPECT_THROW(graph.ScreenY(y), FloatingPointError);
            }
        }
    }
    // Fewer than 10000 of the 400000 samples near a tie would mean the nudging no longer reaches
    // the cases where double and extended results part.
    EXPECT_GT(nearHalf, 10000) << "too few cases next to a half-way point";
}

}  // namespace
}  // namespace lagrange
