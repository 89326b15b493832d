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

#include "canvas.h"
#include "label_font.h"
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
    // Every pixel starts at index 255, the palette's white entry, so a test can count red pixels
    // and check that the remaining pixels are all still white to catch stray drawing. Pen and font
    // are red; the brush keeps its default. The 20 x 20 default can be overridden, as WideCanvas
    // does with 40 x 20.
    explicit WhiteCanvas(int width = 20, int height = 20) {
        image.SetSize(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) image.RowAddress(y)[x] = 255;
        }
        canvas.PenColor = kRed;
        canvas.FontColor = kRed;
    }
    // The palette index a colour is expected to land on, so tests compare against what the canvas
    // would actually write rather than a fixed number.
    static std::uint8_t Index(Rgb colour) { return Halftone().NearestIndex(colour); }

    PaletteImage image;
    Canvas canvas{image};
};

// Both ends are included: Row(5, 2, 7) holds the six pixels x = 2 to 7 on row 5.
PixelSet Row(int y, int fromX, int toX) {
    PixelSet pixels;
    for (int x = fromX; x <= toX; ++x) pixels.insert({x, y});
    return pixels;
}

// Inclusive on both ends like Row: Column(4, 1, 5) is five pixels.
PixelSet Column(int x, int fromY, int toY) {
    PixelSet pixels;
    for (int y = fromY; y <= toY; ++y) pixels.insert({x, y});
    return pixels;
}

// The coordinates are long long so that a case can lie outside the 32-bit range, as
// BeyondThe32BitRange does with 2^40.
struct LineToCase {
    const char* name;
    long long x0, y0, x1, y1;
    PixelSet pixels;
};
void PrintTo(const LineToCase& c, std::ostream* os) { *os << c.name; }

class CanvasLine : public WhiteCanvas, public ::testing::WithParamInterface<LineToCase> {};

// The pen must end at the requested end point even when that point is clipped away or off the
// image. The two pixel counts together must make 400, so nothing outside the expected set changed
// colour.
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

// kFar still fits in a 32-bit int; kVeryFar (2^40) does not.
constexpr long long kFar = 2000000000LL;
constexpr long long kVeryFar = 1LL << 40;

// The end pixel is left out and the start pixel kept: Rightwards 2 to 8 draws x = 2 to 7, and
// Leftwards 8 to 2 draws x = 3 to 8. A zero-length line draws nothing. Lines wholly outside the
// bitmap, such as row -1 or column 20, draw nothing either.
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

// Each instance is named after its case, so a failure names the row of the table.
INSTANTIATE_TEST_SUITE_P(Table, CanvasLine, ::testing::ValuesIn(kLineToCases),
                         [](const ::testing::TestParamInfo<LineToCase>& param) {
                             return std::string(param.param.name);
                         });

// Lines billions of pixels long must not be walked pixel by pixel: walking one
// would take seconds, clipping first takes microseconds.
TEST_F(WhiteCanvas, FarAwayEndpointsAreCheap) {
    // The elapsed time is measured around the eight lines only, so the 500 ms bound checks
    // clipping cost, not setup.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; ++i) {
        canvas.MoveTo(-kFar, i);
        canvas.LineTo(kFar, i);
        canvas.MoveTo(10 + i, kFar);
        canvas.LineTo(10 + i, -kFar);
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::milliseconds(500));
    // Four full rows (y = 0 to 3) and four full columns (x = 10 to 13) of 20 pixels each, minus
    // the 16 crossings that both drew: 80 + 80 - 16 = 144.
    EXPECT_EQ(PixelsOf(image, Index(kRed)).size(), 4u * 20u + 4u * 20u - 16u);
}

class WideCanvas : public WhiteCanvas {
protected:
    // Wide enough to hold the 20-pixel-wide text of the tests below.
    WideCanvas() : WhiteCanvas(40, 20) {}
};

// The ink of a glyph at (left, top), read from the font's table.
PixelSet GlyphInk(const LabelGlyph& glyph, int left, int top) {
    // Scans the glyph's whole cell, kLabelCellHeight rows by its own width, and keeps only the
    // inked positions, shifted to (left, top).
    PixelSet ink;
    for (int y = 0; y < kLabelCellHeight; ++y) {
        for (int x = 0; x < glyph.Width(); ++x) {
            if (glyph.Ink(x, y)) ink.insert({left + x, top + y});
        }
    }
    return ink;
}

TEST_F(WideCanvas, TextFillsItsCellWithBrushAndInksGlyphsInFontColour) {
    canvas.BrushColor = Rgb{0, 0, 255};
    canvas.TextOut(3, 4, "-1 2");
    // The glyphs' cells side by side: 5 + 6 + 3 + 6 pixels wide, 13 high.
    const int width = 20;
    ASSERT_EQ(LabelTextWidth("-1 2"), width);
    // The glyphs start at x = 3, 8 (3 + 5) and 17; the blank covers x = 14 to 16 and adds no ink.
    PixelSet ink = GlyphInk(GlyphOf('-'), 3, 4);
    ink.merge(GlyphInk(GlyphOf('1'), 8, 4));
    ink.merge(GlyphInk(GlyphOf('2'), 17, 4));
    PixelSet paper;
    for (int y = 4; y < 4 + kLabelCellHeight; ++y) {
        for (int x = 3; x < 3 + width; ++x) {
            if (ink.count({x, y}) == 0) paper.insert({x, y});
        }
    }
    EXPECT_EQ(PixelsOf(image, Index(kRed)), ink);
    EXPECT_EQ(PixelsOf(image, Index(Rgb{0, 0, 255})), paper);
    // Only the 20 x 13 cell changes; the other 800 - 260 pixels stay white.
    EXPECT_EQ(PixelsOf(image, 255).size(), 40u * 20u - static_cast<unsigned>(width * kLabelCellHeight));
    // The minus is the flat stroke on the row of the 4's bar, four pixels long.
    EXPECT_EQ(GlyphInk(GlyphOf('-'), 3, 4), Row(4 + 7, 3, 6));
    // The pen moves right by the text width and stays on the same row.
    EXPECT_EQ(canvas.PenX(), 3 + width);
    EXPECT_EQ(canvas.PenY(), 4);
}

TEST_F(WideCanvas, TextIsClippedToTheBitmap) {
    // The same text on a larger image, shifted: the clipped text must be
    // exactly its part that falls inside.
    PaletteImage large;
    large.SetSize(60, 60);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) large.RowAddress(y)[x] = 255;
    }
    Canvas whole{large};
    whole.FontColor = kRed;
    whole.TextOut(20, 20, "12");
    canvas.TextOut(-4, 15, "12");
    PixelSet expected;
    for (const auto& [x, y] : PixelsOf(large, Index(kRed))) {
        // The large image draws at (20, 20) and the small one at (-4, 15), an offset of (24, 5),
        // so a large-image pixel (x, y) maps to (x - 24, y - 5) and is kept only if it lands
        // inside 40 x 20.
        const int cx = x - 24;
        const int cy = y - 5;
        if (cx >= 0 && cx < 40 && cy >= 0 && cy < 20) expected.insert({cx, cy});
    }
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(PixelsOf(image, Index(kRed)), expected);
    EXPECT_EQ(PixelsOf(image, 255).size(), 40u * 20u - expected.size());
    // The pen advances by the full text width even though part of the text fell outside.
    EXPECT_EQ(canvas.PenX(), -4 + LabelTextWidth("12"));
}

TEST_F(WideCanvas, BlankTextCoversWhatLiesBeneath) {
    // Row 5 is marked with index 2, so any part of it the cell covers shows up as no longer index
    // 2.
    for (int x = 0; x < 40; ++x) image.RowAddress(5)[x] = 2;
    canvas.BrushColor = kWhite;
    canvas.TextOut(10, 0, "  ");
    // Two blanks of 3 pixels: the 6 x 13 cell at (10, 0) turns the marked row
    // white under it, and nothing is inked.
    PixelSet left = Row(5, 0, 9);
    // The two blanks cover x = 10 to 15, so row 5 keeps its mark only to the left and right of
    // that span.
    left.merge(Row(5, 16, 39));
    EXPECT_EQ(PixelsOf(image, 2), left);
    // 19 untouched rows of 40 white pixels plus the 6 marked pixels the white cell turned white:
    // 760 + 6.
    EXPECT_EQ(PixelsOf(image, 255).size(), 40u * 19u + 6u);
    EXPECT_EQ(canvas.PenX(), 16);
}

// A character the font lacks is a box, one for each character however many
// bytes it takes: the text is still written, with a cell of the right width.
struct MissingCase {
    // glyphs lists one entry per character as the font should show it, so it can be shorter than
    // the byte count of text.
    const char* name;
    const char* text;
    std::vector<char> glyphs;  // what stands in the cell, left to right; 0 for a box
};
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class MissingCharacters : public WideCanvas, public ::testing::WithParamInterface<MissingCase> {};

// The expected ink is built by laying the listed glyphs side by side, each advancing by its own
// width. The pen and LabelTextWidth must both agree with that layout, so a box takes up width like
// any glyph.
TEST_P(MissingCharacters, AreDrawnAsBoxes) {
    const MissingCase& c = GetParam();
    canvas.TextOut(2, 3, c.text);
    PixelSet ink;
    int left = 2;
    for (const char g : c.glyphs) {
        const LabelGlyph& glyph = g == 0 ? MissingGlyph() : GlyphOf(g);
        ink.merge(GlyphInk(glyph, left, 3));
        left += glyph.Width();
    }
    EXPECT_EQ(PixelsOf(image, Index(kRed)), ink) << Describe(PixelsOf(image, Index(kRed)));
    EXPECT_EQ(canvas.PenX(), left);
    EXPECT_EQ(LabelTextWidth(c.text), left - 2);
}

// A multi-byte sequence yields a single 0 in glyphs, a lone stray byte yields one box as well, and
// a control character such as tab has no glyph and so is boxed.
INSTANTIATE_TEST_SUITE_P(Table, MissingCharacters,
                         ::testing::Values(MissingCase{"Letter", "A", {0}},
                                           MissingCase{"BetweenDigits", "1x2", {'1', 0, '2'}},
                                           MissingCase{"TwoByteCharacter", "1\xC3\xA9", {'1', 0}},
                                           MissingCase{"ThreeByteCharacter", "\xE2\x88\x92" "5", {0, '5'}},
                                           MissingCase{"StrayContinuationByte", "\x80" "7", {0, '7'}},
                                           MissingCase{"Tab", "\t", {0}}),
                         [](const ::testing::TestParamInfo<MissingCase>& param) {
                             return std::string(param.param.name);
                         });

// --- colours ---

TEST(PaletteColours, WhiteAndRedLandOnTheSystemEntries) {
    // The pixel counts in the canvas tests rely on white being index 255 and red 249.
    EXPECT_EQ(Halftone()[255], kWhite);
    EXPECT_EQ(Halftone()[249], kRed);
    EXPECT_EQ(Halftone().NearestIndex(kWhite), 255);
    EXPECT_EQ(Halftone().NearestIndex(kRed), 249);
}

TEST(PaletteColours, MarkAndCurveColoursStandOut) {
    // Entries 2 and 61 must differ from each other and from red and white.
    const Rgb mark = Halftone()[2];
    const Rgb curve = Halftone()[61];
    EXPECT_NE(mark, curve);
    for (const Rgb& axisOrPaper : {kRed, kWhite}) {
        EXPECT_NE(mark, axisOrPaper);
        EXPECT_NE(curve, axisOrPaper);
    }
}

// The squared Euclidean distance in RGB. The channels are promoted to int before the subtraction,
// so a negative difference keeps its sign before squaring.
long Distance(Rgb a, Rgb b) {
    const long dr = a.r - b.r;
    const long dg = a.g - b.g;
    const long db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// The nearest distance is found by brute force over all entries and compared by distance, not
// index, so a tie between equally near entries accepts either choice. The fixed seed makes a
// failure repeatable.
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

// The comparison is by colour, so an entry whose colour also appears under another index still
// passes when NearestIndex returns the other index.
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

// The image is cleared to index 0 so the white cases do not count the background. The line from x
// = 0 to 10 draws 10 pixels because its end pixel is left out, and the font adds the ink of '8'.
// The blue brush fills the rest of the cell, so it is not counted.
TEST_P(CanvasColour, PenAndFontDrawTheNearestEntry) {
    const CanvasColourCase& c = GetParam();
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) image.RowAddress(y)[x] = 0;
    }
    canvas.PenColor = c.colour;
    canvas.MoveTo(0, 0);
    canvas.LineTo(10, 0);
    canvas.FontColor = c.colour;
    canvas.BrushColor = Rgb{0, 0, 255};
    canvas.TextOut(0, 5, "8");
    EXPECT_EQ(PixelsOf(image, c.index).size(), 10u + GlyphInk(GlyphOf('8'), 0, 0).size());
}

// Colours close to red or white must land on the same entries, 249 and 255, as the exact ones.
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
