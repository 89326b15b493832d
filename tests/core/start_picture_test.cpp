// The picture the program starts with, checked pixel by pixel and by its
// committed digest, and Clear, which must bring back exactly the same bytes.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "drawing_checks.h"
#include "fnv_digest.h"
#include "graph2d.h"
#include "label_font.h"
#include "palette.h"
#include "start_picture.h"

namespace lagrange {
namespace {

constexpr int kSize = 500;

// The expected picture, painted rectangle by rectangle in drawing order from
// the layout rules of the axes; a label is its glyphs' cells side by side,
// ink in red and the rest in the white brush colour.
class ExpectedPicture {
public:
    explicit ExpectedPicture(std::uint8_t red) : red_(red), pixels_(kSize * kSize, 255) {}

    void Fill(int left, int top, int width, int height, std::uint8_t index) {
        for (int y = top; y < top + height; ++y) {
            for (int x = left; x < left + width; ++x) {
                if (x >= 0 && x < kSize && y >= 0 && y < kSize) pixels_[static_cast<std::size_t>(y * kSize + x)] = index;
            }
        }
    }
    void Red(int left, int top, int width, int height) { Fill(left, top, width, height, red_); }
    void Text(int left, int top, const std::string& text) {
        for (const char c : text) {
            const LabelGlyph& glyph = GlyphOf(c);
            for (int y = 0; y < kLabelCellHeight; ++y) {
                for (int x = 0; x < glyph.Width(); ++x) Fill(left + x, top + y, 1, 1, glyph.Ink(x, y) ? red_ : 255);
            }
            left += glyph.Width();
        }
    }
    std::uint8_t At(int x, int y) const { return pixels_[static_cast<std::size_t>(y * kSize + x)]; }

private:
    std::uint8_t red_;
    std::vector<std::uint8_t> pixels_;
};

ExpectedPicture StartPicture(std::uint8_t red) {
    ExpectedPicture picture(red);
    // Horizontal axis: row 250 from column 0; the end pixel (500) is left out.
    picture.Red(0, 250, 500, 1);
    // Its ticks at -4 ... 3 every 50 columns, rows 247..252, labels below right.
    for (int f = -4; f <= 3; ++f) {
        const int column = 250 + 50 * f;
        picture.Red(column, 247, 1, 6);
        picture.Text(column + 3, 255, std::to_string(f));
    }
    picture.Text(460, 255, "*10");
    picture.Text(480, 251, "0");
    // Vertical axis: drawn upwards from row 500 (outside) to row 0, which is left out.
    picture.Red(250, 1, 1, 499);
    const std::array<int, 10> rows = {458, 417, 375, 333, 292, 250, 208, 167, 125, 83};
    for (int f = -5; f <= 4; ++f) {
        const int row = rows[static_cast<std::size_t>(f + 5)];
        picture.Red(247, row, 6, 1);
        picture.Text(225, row - 15, std::to_string(f));
    }
    picture.Text(255, 10, "    ");
    picture.Text(255, 10, "*10");
    picture.Text(275, 3, "0");
    return picture;
}

class StartPictureTest : public ::testing::Test {
protected:
    StartPictureTest() { testing::DrawStartPicture(graph); }

    // Number of pixels that differ from the expected picture, with the first few listed.
    static int Mismatches(const PaletteImage& image, const ExpectedPicture& expected, std::string& report) {
        std::ostringstream text;
        int count = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                if (image.Pixel(x, y) == expected.At(x, y)) continue;
                if (count++ < 20) {
                    text << " (" << x << "," << y << ") is " << int{image.Pixel(x, y)} << " not "
                         << int{expected.At(x, y)} << ";";
                }
            }
        }
        report = text.str();
        return count;
    }

    Graph2D graph;
};

TEST_F(StartPictureTest, RedIsPaletteEntry249) {
    EXPECT_EQ(Halftone().NearestIndex(kRed), 249);
}

TEST_F(StartPictureTest, MatchesTheLayoutPixelForPixel) {
    ASSERT_EQ(graph.Image().Width(), kSize);
    ASSERT_EQ(graph.Image().Height(), kSize);
    std::string report;
    EXPECT_EQ(Mismatches(graph.Image(), StartPicture(Halftone().NearestIndex(kRed)), report), 0) << report;
    EXPECT_EQ(graph.PointCount, 0);
}

// The same bytes on every processor and platform: the labels are part of the
// picture, drawn in the program's own font.
TEST_F(StartPictureTest, HasTheCommittedDigest) {
    constexpr std::uint64_t kStartPictureDigest = 0x661309BBEBED83DBu;
    testing::FnvDigest digest;
    digest.Bytes(graph.Image().Bytes().data(), graph.Image().Bytes().size());
    EXPECT_EQ(digest.Value(), kStartPictureDigest) << "digest 0x" << std::hex << digest.Value();
}

TEST_F(StartPictureTest, ClearRightAfterStartUpGivesTheSameBytes) {
    const std::vector<std::uint8_t> startUp = graph.Image().Bytes();
    testing::ClearPicture(graph);
    EXPECT_EQ(graph.Image().Bytes(), startUp);
    EXPECT_EQ(graph.PointCount, 0);
}

TEST_F(StartPictureTest, ClearAfterPointsAndACurveGivesTheStartUpBytes) {
    const std::vector<std::uint8_t> startUp = graph.Image().Bytes();
    ASSERT_TRUE(graph.SetPoint(100, 100));
    ASSERT_TRUE(graph.SetPoint(400, 300));
    ASSERT_TRUE(graph.SetPoint(250, 250));
    const std::vector<WorldPoint> curve = {{-4, -5}, {0, 5}, {4, -5}};
    graph.DrawCurve(curve, kCurveIndex);
    ASSERT_NE(graph.Image().Bytes(), startUp);

    testing::ClearPicture(graph);

    EXPECT_EQ(graph.Image().Bytes(), startUp);
    EXPECT_EQ(graph.PointCount, 0);
}

}  // namespace
}  // namespace lagrange
