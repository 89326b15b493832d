#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace lagrange {

// A piece of text rendered as a two-colour cell: `ink` marks the pixels of the
// glyphs, the rest of the Width x Height cell is background.
struct TextCell {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> ink;  // width * height, row by row; 1 = glyph pixel

    bool Ink(int x, int y) const { return ink[static_cast<std::size_t>(y) * width + x] != 0; }
};

// Where the canvas gets its glyphs from. The core knows only this interface; the
// windowing layer provides one backed by a real font.
class TextRasterizer {
public:
    virtual ~TextRasterizer() = default;
    virtual TextCell Render(std::string_view text) const = 0;
};

}  // namespace lagrange
