// The axis labels' bitmap font: every character a label can hold is there and
// looks like itself, stays inside its cell and apart from its neighbours; any
// other character is a box.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "label_font.h"

namespace lagrange {
namespace {

using Ink = std::set<std::pair<int, int>>;

Ink InkOf(const LabelGlyph& glyph) {
    Ink ink;
    for (int y = 0; y < kLabelCellHeight; ++y) {
        for (int x = 0; x < glyph.Width(); ++x) {
            if (glyph.Ink(x, y)) ink.insert({x, y});
        }
    }
    return ink;
}

std::string Shown(char c) {
    return c == ' ' ? std::string("blank") : std::string(1, c);
}

// Everything the axes write: the decimal text of any tick index or exponent,
// "*10", and the four blanks before it.
TEST(LabelFont, HasEveryCharacterALabelCanHold) {
    std::vector<std::string> labels = {"*10", "    ", std::to_string(INT_MIN), std::to_string(INT_MAX)};
    for (int value = -1000; value <= 1000; ++value) labels.push_back(std::to_string(value));
    for (const std::string& label : labels) {
        for (const char c : label) {
            EXPECT_NE(&GlyphOf(c), &MissingGlyph()) << "'" << c << "' of \"" << label << "\" is drawn as a box";
        }
    }
}

TEST(LabelFont, GivesEveryCharacterItsOwnShape) {
    std::vector<std::pair<std::string, Ink>> shapes = {{"box", InkOf(MissingGlyph())}};
    for (const char c : kLabelCharacters) shapes.emplace_back(Shown(c), InkOf(GlyphOf(c)));
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        for (std::size_t k = i + 1; k < shapes.size(); ++k) {
            EXPECT_NE(shapes[i].second, shapes[k].second) << shapes[i].first << " and " << shapes[k].first;
        }
    }
}

// Every glyph stays in its cell: ink only between the row above the digits
// and the baseline, never in its last column, so neighbours never touch and
// the leading and the rows under the baseline stay background.
TEST(LabelFont, KeepsEveryGlyphInsideItsCell) {
    std::vector<std::pair<std::string, const LabelGlyph*>> glyphs = {{"box", &MissingGlyph()}};
    for (const char c : kLabelCharacters) glyphs.emplace_back(Shown(c), &GlyphOf(c));
    for (const auto& [name, glyph] : glyphs) {
        EXPECT_GE(glyph->Width(), 3) << name;
        for (const std::string_view row : glyph->rows) EXPECT_EQ(static_cast<int>(row.size()), glyph->Width()) << name;
        for (const auto& [x, y] : InkOf(*glyph)) {
            EXPECT_LT(x, glyph->Width() - 1) << name << ": ink in the last column, row " << y;
            EXPECT_GE(y, kLabelDigitTop - 1) << name << ": ink in the leading, column " << x;
            EXPECT_LE(y, kLabelBaseline) << name << ": ink below the baseline, column " << x;
        }
    }
}

// Digits share one width, so numbers of as many digits are as wide, and
// each fills the digit rows from top to baseline: all stand on one line.
TEST(LabelFont, SetsDigitsOnOneBaselineInCellsOfOneWidth) {
    for (char c = '0'; c <= '9'; ++c) {
        const LabelGlyph& digit = GlyphOf(c);
        EXPECT_EQ(digit.Width(), GlyphOf('0').Width()) << c;
        int top = kLabelCellHeight;
        int bottom = -1;
        for (const auto& [x, y] : InkOf(digit)) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        EXPECT_EQ(top, kLabelDigitTop) << c;
        EXPECT_EQ(bottom, kLabelBaseline) << c;
    }
}

// The signs read as what they are: the minus one flat stroke at the digits'
// middle height, at least three pixels long; the asterisk raised, above the
// middle; the blank empty.
TEST(LabelFont, DrawsMinusAsteriskAndBlankAsThemselves) {
    const Ink minus = InkOf(GlyphOf('-'));
    ASSERT_FALSE(minus.empty());
    const int row = minus.begin()->second;
    int left = GlyphOf('-').Width();
    int right = -1;
    for (const auto& [x, y] : minus) {
        EXPECT_EQ(y, row) << "the minus is not one flat stroke";
        left = std::min(left, x);
        right = std::max(right, x);
    }
    EXPECT_GE(right - left + 1, 3);
    EXPECT_EQ(static_cast<int>(minus.size()), right - left + 1) << "the minus has a gap";
    const int middle = (kLabelDigitTop + kLabelBaseline) / 2;
    EXPECT_GE(row, middle) << "the minus sits too high";
    EXPECT_LE(row, middle + 1) << "the minus sits too low";

    for (const auto& [x, y] : InkOf(GlyphOf('*'))) EXPECT_LE(y, middle) << "asterisk ink below the middle";
    EXPECT_TRUE(InkOf(GlyphOf(' ')).empty());
}

// The box is a closed frame, so a character the font lacks still shows.
TEST(LabelFont, DrawsAMissingCharacterAsAClosedBox) {
    const Ink box = InkOf(MissingGlyph());
    ASSERT_FALSE(box.empty());
    int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
    for (const auto& [x, y] : box) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    Ink frame;
    for (int x = left; x <= right; ++x) frame.insert({x, top}), frame.insert({x, bottom});
    for (int y = top; y <= bottom; ++y) frame.insert({left, y}), frame.insert({right, y});
    EXPECT_EQ(box, frame);
    EXPECT_GE(right - left, 3);
    EXPECT_GE(bottom - top, 6);
    for (const char c : {'A', '?', '\t', '+', '\0'}) EXPECT_EQ(&GlyphOf(c), &MissingGlyph()) << int{c};
}

}  // namespace
}  // namespace lagrange
