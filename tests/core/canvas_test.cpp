// The canvas of the palette image: lines that leave out their end pixel and are
// clipped to the bitmap, opaque text cells, and RGB colours matched to the
// nearest palette entry.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "box_text.h"
#include "canvas.h"
#include "drawing_checks.h"
#include "palette.h"
#include "palette_image.h"

namespace lagrange {
namespace {

using testing::Describe;
using testing::PixelSet;
using testing::PixelsOf;

// A white 20 x 20 image with a canvas drawing in red.
class WhiteCanvas : public ::testing::Test {
protected:
    explicit WhiteCanvas(int width = 20, int height = 20) {
        image.SetSize(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) image.RowAddress(y)[x] = 255;
        }
        canvas.PenColor = kRed;
        canvas.FontColor = kRed;
    }
    static std::uint8_t Index(Rgb colour) { return Halftone().NearestIndex(colour); }

    PaletteImage image;
    testing::BoxText font;
    Canvas canvas{image, font};
};

PixelSet Row(int y, int fromX, int toX) {
    PixelSet pixels;
    for (int x = fromX; x <= toX; ++x) pixels.insert({x, y});
    return pixels;
}

PixelSet Column(int x, int fromY, int toY) {
    PixelSet pixels;
    for (int y = fromY; y <= toY; ++y) pixels.insert({x, y});
    return pixels;
}

struct LineToCase {
    const char* name;
    long long x0, y0, x1, y1;
    PixelSet pixels;
};
void PrintTo(const LineToCase& c, std::ostream* os) { *os << c.name; }

class CanvasLine : public WhiteCanvas, public ::testing::WithParamInterface<LineToCase> {};

TEST_P(CanvasLine, LeavesOutTheEndPixelAndClips) {
    const LineToCase& c = GetParam();
    canvas.MoveTo(c.x0, c.y0);
    canvas.LineTo(c.x1, c.y1);
    const PixelSet drawn = PixelsOf(image, Index(kRed));
    EXPECT_EQ(drawn, c.pixels) << "drawn: " << Describe(drawn);
    EXPECT_EQ(PixelsOf(image, 255).size() + drawn.size(), 400u) << "pixels in other colours";
    EXPECT_EQ(canvas.PenX(), c.x1);
    EXPECT_EQ(canvas.PenY(), c.y1);
}

constexpr long long kFar = 2000000000LL;
constexpr long long kVeryFar = 1LL << 40;

const std::vector<LineToCase> kLineToCases = {
    {"Rightwards", 2, 5, 8, 5, Row(5, 2, 7)},
    {"Leftwards", 8, 5, 2, 5, Row(5, 3, 8)},
    {"Downwards", 4, 1, 4, 6, Column(4, 1, 5)},
    {"Upwards", 4, 6, 4, 1, Column(4, 2, 6)},
    {"ZeroLength", 3, 3, 3, 3, {}},
    {"OneStep", 3, 3, 4, 3, {{3, 3}}},
    {"ToTheLastColumn", 10, 7, 19, 7, Row(7, 10, 18)},
    {"ToOnePastTheLastColumn", 10, 7, 20, 7, Row(7, 10, 19)},
    {"ClippedBothEnds", -5, 3, 25, 3, Row(3, 0, 19)},
    {"ClippedBothEndsLeftwards", 25, 3, -5, 3, Row(3, 0, 19)},
    {"FromAbove", 10, -100, 10, 5, Column(10, 0, 4)},
    {"DownToOnePast", 10, 5, 10, 20, Column(10, 5, 19)},
    {"UpFromOnePastToRowZero", 10, 20, 10, 0, Column(10, 1, 19)},
    {"RowAbove", 0, -1, 19, -1, {}},
    {"RowBelow", 0, 20, 19, 20, {}},
    {"ColumnPastTheRight", 20, 0, 20, 19, {}},
    {"ColumnLeftOfTheImage", -1, 19, -1, 0, {}},
    {"FarAwayAcross", -kFar, 7, kFar, 7, Row(7, 0, 19)},
    {"FarAwayUpwards", 3, kFar, 3, -kFar, Column(3, 0, 19)},
    {"BeyondThe32BitRange", -kVeryFar, 9, kVeryFar, 9, Row(9, 0, 19)},
};

INSTANTIATE_TEST_SUITE_P(Table, CanvasLine, ::testing::ValuesIn(kLineToCases),
                         [](const ::testing::TestParamInfo<LineToCase>& param) {
                             return std::string(param.param.name);
                         });

// Lines billions of pixels long must not be walked pixel by pixel: walking one
// would take seconds, clipping first takes microseconds.
TEST_F(WhiteCanvas, FarAwayEndpointsAreCheap) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; ++i) {
        canvas.MoveTo(-kFar, i);
        canvas.LineTo(kFar, i);
        canvas.MoveTo(10 + i, kFar);
        canvas.LineTo(10 + i, -kFar);
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::milliseconds(500));
    EXPECT_EQ(PixelsOf(image, Index(kRed)).size(), 4u * 20u + 4u * 20u - 16u);
}

class WideCanvas : public WhiteCanvas {
protected:
    WideCanvas() : WhiteCanvas(40, 20) {}
};

TEST_F(WideCanvas, TextFillsItsCellWithBrushAndInksGlyphsInFontColour) {
    canvas.BrushColor = Rgb{0, 0, 255};
    canvas.TextOut(3, 4, "A B");
    // Box font: 6 x 11 per character, the blank inks nothing.
    PixelSet ink;
    PixelSet paper;
    for (int y = 4; y <= 14; ++y) {
        for (int x = 3; x <= 20; ++x) (x >= 9 && x <= 14 ? paper : ink).insert({x, y});
    }
    EXPECT_EQ(PixelsOf(image, Index(kRed)), ink);
    EXPECT_EQ(PixelsOf(image, Index(Rgb{0, 0, 255})), paper);
    EXPECT_EQ(PixelsOf(image, 255).size(), 40u * 20u - 18u * 11u);
    EXPECT_EQ(canvas.PenX(), 21);
    EXPECT_EQ(canvas.PenY(), 4);
}

TEST_F(WideCanvas, TextIsClippedToTheBitmap) {
    canvas.TextOut(-4, 15, "AB");
    PixelSet ink;
    for (int y = 15; y <= 19; ++y) {
        for (int x = 0; x <= 7; ++x) ink.insert({x, y});
    }
    EXPECT_EQ(PixelsOf(image, Index(kRed)), ink);
    EXPECT_EQ(PixelsOf(image, 255).size(), 40u * 20u - ink.size());
}

TEST_F(WideCanvas, BlankTextCoversWhatLiesBeneath) {
    for (int x = 0; x < 40; ++x) image.RowAddress(5)[x] = 2;
    canvas.BrushColor = kWhite;
    canvas.TextOut(10, 0, "  ");
    // The 12 x 11 cell at (10, 0) turns the marked row white under it.
    PixelSet left = Row(5, 0, 9);
    left.merge(Row(5, 22, 39));
    EXPECT_EQ(PixelsOf(image, 2), left);
    EXPECT_EQ(PixelsOf(image, 255).size(), 40u * 19u + 12u);
}

// --- colours ---

TEST(PaletteColours, WhiteAndRedLandOnTheSystemEntries) {
    EXPECT_EQ(Halftone()[255], kWhite);
    EXPECT_EQ(Halftone()[249], kRed);
    EXPECT_EQ(Halftone().NearestIndex(kWhite), 255);
    EXPECT_EQ(Halftone().NearestIndex(kRed), 249);
}

TEST(PaletteColours, MarkAndCurveColoursStandOut) {
    const Rgb mark = Halftone()[2];
    const Rgb curve = Halftone()[61];
    EXPECT_NE(mark, curve);
    for (const Rgb& axisOrPaper : {kRed, kWhite}) {
        EXPECT_NE(mark, axisOrPaper);
        EXPECT_NE(curve, axisOrPaper);
    }
}

long Distance(Rgb a, Rgb b) {
    const long dr = a.r - b.r;
    const long dg = a.g - b.g;
    const long db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

TEST(PaletteColours, EveryColourLandsOnANearestEntry) {
    std::mt19937 random(7u);
    std::uniform_int_distribution<int> channel(0, 255);
    for (int n = 0; n < 2000; ++n) {
        const Rgb colour{static_cast<std::uint8_t>(channel(random)), static_cast<std::uint8_t>(channel(random)),
                         static_cast<std::uint8_t>(channel(random))};
        long best = Distance(colour, Halftone()[0]);
        for (const Rgb& entry : Halftone().colours()) best = std::min(best, Distance(colour, entry));
        const std::uint8_t chosen = Halftone().NearestIndex(colour);
        ASSERT_EQ(Distance(colour, Halftone()[chosen]), best)
            << "colour " << int{colour.r} << "," << int{colour.g} << "," << int{colour.b} << " -> " << int{chosen};
    }
}

TEST(PaletteColours, EveryEntryColourFindsItself) {
    for (int i = 0; i < HalftonePalette::kSize; ++i) {
        const Rgb entry = Halftone()[static_cast<std::uint8_t>(i)];
        EXPECT_EQ(Halftone()[Halftone().NearestIndex(entry)], entry) << "entry " << i;
    }
}

struct CanvasColourCase {
    const char* name;
    Rgb colour;
    std::uint8_t index;
};
void PrintTo(const CanvasColourCase& c, std::ostream* os) { *os << c.name; }

class CanvasColour : public WhiteCanvas, public ::testing::WithParamInterface<CanvasColourCase> {};

TEST_P(CanvasColour, PenAndFontDrawTheNearestEntry) {
    const CanvasColourCase& c = GetParam();
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) image.RowAddress(y)[x] = 0;
    }
    canvas.PenColor = c.colour;
    canvas.MoveTo(0, 0);
    canvas.LineTo(10, 0);
    canvas.FontColor = c.colour;
    canvas.TextOut(0, 5, "X");
    EXPECT_EQ(PixelsOf(image, c.index).size(), 10u + 6u * 11u);
}

INSTANTIATE_TEST_SUITE_P(Table, CanvasColour,
                         ::testing::Values(CanvasColourCase{"Red", kRed, 249},
                                           CanvasColourCase{"AlmostRed", Rgb{250, 4, 4}, 249},
                                           CanvasColourCase{"White", kWhite, 255},
                                           CanvasColourCase{"AlmostWhite", Rgb{253, 253, 253}, 255}),
                         [](const ::testing::TestParamInfo<CanvasColourCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace lagrange
