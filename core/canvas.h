#pragma once

#include <functional>
#include <string_view>

#include "geometry.h"
#include "palette.h"
#include "palette_image.h"
#include "text_rasterizer.h"

namespace lagrange {

// Drawing with RGB colours on a palette image, the way a desktop canvas does it:
// a pen with a current position, a font colour and a brush colour. Colours are
// matched to the nearest palette entry. Everything is clipped to the bitmap.
// Every drawing call reports the change through `OnChange`, so a view can
// schedule a repaint without being asked.
class Canvas {
public:
    Canvas(PaletteImage& image, const TextRasterizer& text) : image_(image), text_(text) {}

    Rgb PenColor = Rgb{0, 0, 0};
    Rgb FontColor = Rgb{0, 0, 0};
    Rgb BrushColor = kWhite;
    std::function<void()> OnChange;

    void MoveTo(long long x, long long y);
    // Draws from the pen position to (x, y), leaving out the end pixel, and
    // moves the pen there.
    void LineTo(long long x, long long y);
    // Writes text with the cell's top-left corner at (x, y); the whole cell is
    // filled with the brush colour first. The pen moves to the cell's right edge.
    void TextOut(long long x, long long y, std::string_view text);

    long long PenX() const { return penX_; }
    long long PenY() const { return penY_; }

private:
    void Plot(long long x, long long y, std::uint8_t index);
    void Changed();

    PaletteImage& image_;
    const TextRasterizer& text_;
    long long penX_ = 0;
    long long penY_ = 0;
};

}  // namespace lagrange
