// The axis labels' font: cells of the labels' height, legible digits.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gdi_text_rasterizer.h"

namespace lagrange::win32 {
namespace {

// Sums the ink values, which counts inked pixels when each value is 0 or 1.
int InkCount(const TextCell& cell) {
    int count = 0;
    for (const std::uint8_t ink : cell.ink) count += ink;
    return count;
}

TEST(GdiTextRasterizer, RendersLabelsInCellsOfElevenPixels) {
    const GdiTextRasterizer text;
    for (const char* label : {"0", "-5", "*10", "4"}) {
        const TextCell cell = text.Render(label);
        EXPECT_EQ(cell.height, GdiTextRasterizer::kCellHeight) << label;
        ASSERT_GT(cell.width, 0) << label;
        ASSERT_EQ(cell.ink.size(), static_cast<std::size_t>(cell.width * cell.height)) << label;
        EXPECT_GT(InkCount(cell), 0) << label;
        EXPECT_LT(InkCount(cell), cell.width * cell.height / 2) << label << ": strokes, not a filled box";
    }
    // A leading sign or asterisk must widen the cell, so cell width follows the text rather than
    // being fixed.
    EXPECT_GT(text.Render("-4").width, text.Render("4").width);
    EXPECT_GT(text.Render("*10").width, text.Render("10").width);
}

TEST(GdiTextRasterizer, GivesEveryDigitItsOwnShape) {
    const GdiTextRasterizer text;
    std::set<std::vector<std::uint8_t>> shapes;
    // The set keeps only distinct ink vectors, so two digits with the same bitmap would leave
    // fewer than 10.
    for (char digit = '0'; digit <= '9'; ++digit) shapes.insert(text.Render(std::string(1, digit)).ink);
    EXPECT_EQ(shapes.size(), 10u);
}

TEST(GdiTextRasterizer, DrawsTheMinusSignAsAFlatStroke) {
    const GdiTextRasterizer text;
    const TextCell cell = text.Render("-");
    std::set<int> rows;
    for (int y = 0; y < cell.height; ++y) {
        for (int x = 0; x < cell.width; ++x) {
            if (cell.Ink(x, y)) rows.insert(y);
        }
    }
    ASSERT_FALSE(rows.empty());
    // At most two inked rows means a horizontal bar, not a tall glyph.
    EXPECT_LE(rows.size(), 2u);
    // The first inked row must be 3 or more and the last at most height minus 3; at height 11 that
    // keeps the bar within rows 3 to 8.
    EXPECT_GT(*rows.begin(), 2) << "not at the top of the cell";
    EXPECT_LT(*rows.rbegin(), cell.height - 2) << "not at the bottom of the cell";
}

TEST(GdiTextRasterizer, RendersNothingAsAnEmptyCell) {
    const GdiTextRasterizer text;
    // An empty string yields width 0 and no ink buffer at all.
    const TextCell cell = text.Render("");
    EXPECT_EQ(cell.width, 0);
    EXPECT_TRUE(cell.ink.empty());
}

}  // namespace
}  // namespace lagrange::win32
