#pragma once

#include <functional>
#include <string_view>

#include "geometry.h"
#include "label_font.h"
#include "palette.h"
#include "palette_image.h"

namespace lagrange {

// Drawing with RGB colours on a palette image, the way a desktop canvas does it:
// a pen with a current position, a font colour and a brush colour. Colours are
// matched to the nearest palette entry. Everything is clipped to the bitmap.
// Every drawing call reports the change through `OnChange`, so a view can
// schedule a repaint without being asked.
class Canvas {
public:
    explicit Canvas(PaletteImage& image) : image_(image) {}

    Rgb PenColor = Rgb{0, 0, 0};
    Rgb FontColor = Rgb{0, 0, 0};
    Rgb BrushColor = kWhite;
    std::function<void()> OnChange;

    void MoveTo(long long x, long long y);
    // Draws from the pen position to (x, y), leaving out the end pixel, and
    // moves the pen there.
    void LineTo(long long x, long long y);
    // Writes text in the label font with the cell's top-left corner at (x, y):
    // glyph pixels in the font colour, the rest of the cell in the brush
    // colour, so the text covers what lay beneath. The pen moves to the cell's
    // right edge.
    void TextOut(long long x, long long y, std::string_view text);

    long long PenX() const { return penX_; }
    long long PenY() const { return penY_; }

private:
    void Plot(long long x, long long y, std::uint8_t index);
    void Changed();

    PaletteImage& image_;
    long long penX_ = 0;
    long long penY_ = 0;
};

}  // namespace lagrange
