#include "label_font.h"

namespace lagrange {
namespace {

// Drawn for this program at 1x: digits five pixels wide and eight high, round
// where a classic screen font is round, the 1 with a flag, the 4 open at the
// top; the minus a flat stroke as wide as four digit columns, level with the
// bar of the 4; the asterisk raised to the height of the digits' tops.
// clang-format off
constexpr LabelGlyph kZero{{
    "......",
    "......",
    "......",
    ".###..",
    "#...#.",
    "#...#.",
    "#...#.",
    "#...#.",
    "#...#.",
    "#...#.",
    ".###..",
    "......",
    "......",
}};
constexpr LabelGlyph kOne{{
    "......",
    "......",
    "......",
    "..#...",
    ".##...",
    "..#...",
    "..#...",
    "..#...",
    "..#...",
    "..#...",
    "..#...",
    "......",
    "......",
}};
constexpr LabelGlyph kTwo{{
    "......",
    "......",
    "......",
    ".###..",
    "#...#.",
    "....#.",
    "...#..",
    "..#...",
    ".#....",
    "#.....",
    "#####.",
    "......",
    "......",
}};
constexpr LabelGlyph kThree{{
    "......",
    "......",
    "......",
    ".###..",
    "#...#.",
    "....#.",
    "..##..",
    "....#.",
    "....#.",
    "#...#.",
    ".###..",
    "......",
    "......",
}};
constexpr LabelGlyph kFour{{
    "......",
    "......",
    "......",
    "...#..",
    "..##..",
    ".#.#..",
    "#..#..",
    "#####.",
    "...#..",
    "...#..",
    "...#..",
    "......",
    "......",
}};
constexpr LabelGlyph kFive{{
    "......",
    "......",
    "......",
    "#####.",
    "#.....",
    "#.....",
    "####..",
    "....#.",
    "....#.",
    "#...#.",
    ".###..",
    "......",
    "......",
}};
constexpr LabelGlyph kSix{{
    "......",
    "......",
    "......",
    "..##..",
    ".#....",
    "#.....",
    "####..",
    "#...#.",
    "#...#.",
    "#...#.",
    ".###..",
    "......",
    "......",
}};
constexpr LabelGlyph kSeven{{
    "......",
    "......",
    "......",
    "#####.",
    "....#.",
    "...#..",
    "...#..",
    "..#...",
    "..#...",
    "..#...",
    "..#...",
    "......",
    "......",
}};
constexpr LabelGlyph kEight{{
    "......",
    "......",
    "......",
    ".###..",
    "#...#.",
    "#...#.",
    ".###..",
    "#...#.",
    "#...#.",
    "#...#.",
    ".###..",
    "......",
    "......",
}};
constexpr LabelGlyph kNine{{
    "......",
    "......",
    "......",
    ".###..",
    "#...#.",
    "#...#.",
    "#...#.",
    ".####.",
    "....#.",
    "...#..",
    ".##...",
    "......",
    "......",
}};
constexpr LabelGlyph kMinus{{
    ".....",
    ".....",
    ".....",
    ".....",
    ".....",
    ".....",
    ".....",
    "####.",
    ".....",
    ".....",
    ".....",
    ".....",
    ".....",
}};
constexpr LabelGlyph kAsterisk{{
    "......",
    "......",
    "......",
    "..#...",
    "#.#.#.",
    ".###..",
    ".#.#..",
    "......",
    "......",
    "......",
    "......",
    "......",
    "......",
}};
constexpr LabelGlyph kBlank{{
    "...",
    "...",
    "...",
    "...",
    "...",
    "...",
    "...",
    "...",
    "...",
    "...",
    "...",
    "...",
    "...",
}};
// Square corners and taller than a digit: never mistaken for a 0.
constexpr LabelGlyph kBox{{
    "......",
    "......",
    "#####.",
    "#...#.",
    "#...#.",
    "#...#.",
    "#...#.",
    "#...#.",
    "#...#.",
    "#...#.",
    "#####.",
    "......",
    "......",
}};
// clang-format on

constexpr const LabelGlyph* kDigits[] = {&kZero, &kOne, &kTwo,   &kThree, &kFour,
                                         &kFive, &kSix, &kSeven, &kEight, &kNine};

// Every row of a glyph as wide as its first, and nothing but ink and background.
constexpr bool WellFormed(const LabelGlyph& glyph) {
    for (const std::string_view row : glyph.rows) {
        if (row.size() != glyph.rows[0].size()) return false;
        for (const char pixel : row) {
            if (pixel != '#' && pixel != '.') return false;
        }
    }
    return true;
}

constexpr bool AllWellFormed() {
    for (const LabelGlyph* digit : kDigits) {
        if (!WellFormed(*digit)) return false;
    }
    return WellFormed(kMinus) && WellFormed(kAsterisk) && WellFormed(kBlank) && WellFormed(kBox);
}
static_assert(AllWellFormed(), "a glyph row of another width, or a pixel neither '#' nor '.'");

}  // namespace

const LabelGlyph& GlyphOf(char character) {
    if (character >= '0' && character <= '9') return *kDigits[character - '0'];
    switch (character) {
    case '-': return kMinus;
    case '*': return kAsterisk;
    case ' ': return kBlank;
    default: return kBox;
    }
}

const LabelGlyph& MissingGlyph() {
    return kBox;
}

int LabelTextWidth(std::string_view text) {
    int width = 0;
    ForEachGlyph(text, [&width](const LabelGlyph& glyph) { width += glyph.Width(); });
    return width;
}

}  // namespace lagrange
