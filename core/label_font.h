#pragma once

#include <array>
#include <string_view>

namespace lagrange {

// The axis labels' font: a small sans-serif bitmap font of the program's own,
// so the labels are the same pixels on every platform. It holds what a label
// can say (digits, the minus sign, the asterisk of "*10" and the blank); any
// other character is drawn as a box, so writing never fails.
//
// Every character is a cell as high as the text: three rows of leading, the
// eight rows of the digits, which stand on the baseline, and two rows below.
// A glyph's last column is blank, keeping characters apart.
inline constexpr int kLabelCellHeight = 13;
// The digits' top row and their bottom row, the one on the baseline.
inline constexpr int kLabelDigitTop = 3;
inline constexpr int kLabelBaseline = 10;

struct LabelGlyph {
    // The glyph's rows from the top of the cell, all as wide as its advance:
    // '#' is ink, '.' the background.
    std::array<std::string_view, kLabelCellHeight> rows;

    int Width() const { return static_cast<int>(rows[0].size()); }
    bool Ink(int x, int y) const { return rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#'; }
};

// The characters the font draws as themselves.
inline constexpr std::string_view kLabelCharacters = "0123456789-* ";

// The glyph of one character; the box for any character outside the font.
const LabelGlyph& GlyphOf(char character);
// What stands for a character the font does not have.
const LabelGlyph& MissingGlyph();

// Calls `glyph(const LabelGlyph&)` for each character of the UTF-8 text in
// turn: a character of several bytes is one box.
template <typename GlyphVisitor>
void ForEachGlyph(std::string_view text, GlyphVisitor&& glyph) {
    bool inSequence = false;
    for (const char byte : text) {
        const auto value = static_cast<unsigned char>(byte);
        const bool continuation = (value & 0xC0u) == 0x80u;
        if (continuation && inSequence) continue;  // the rest of a character already boxed
        inSequence = value >= 0x80u;
        glyph(GlyphOf(byte));
    }
}

// The width of the text's cell in pixels.
int LabelTextWidth(std::string_view text);

}  // namespace lagrange
