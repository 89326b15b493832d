#include "canvas.h"

#include <algorithm>
#include <cstdint>

#include "line_raster.h"

namespace lagrange {

void Canvas::Plot(long long x, long long y, std::uint8_t index) {
    if (image_.Contains(x, y)) image_.RowAddress(static_cast<int>(y))[x] = index;
}

void Canvas::Changed() {
    if (OnChange) OnChange();
}

void Canvas::MoveTo(long long x, long long y) {
    penX_ = x;
    penY_ = y;
}

void Canvas::LineTo(long long x, long long y) {
    const std::uint8_t index = image_.Palette().NearestIndex(PenColor);
    const long long x0 = penX_;
    const long long y0 = penY_;
    penX_ = x;
    penY_ = y;
    if (x0 == x && y0 == y) return;  // a zero-length line draws nothing
    if (y0 == y || x0 == x) {
        // Axis-parallel: clip the span to the bitmap first, so that far-away
        // endpoints cost nothing.
        const bool horizontal = y0 == y;
        const long long from = horizontal ? x0 : y0;
        const long long to = horizontal ? x : y;
        const long long step = to > from ? 1 : -1;
        const long long last = to - step;  // the end pixel is left out
        const long long limit = horizontal ? image_.Width() : image_.Height();
        const long long lo = std::max(std::min(from, last), 0LL);
        const long long hi = std::min(std::max(from, last), limit - 1);
        for (long long v = lo; v <= hi; ++v) {
            if (horizontal) {
                Plot(v, y, index);
            } else {
                Plot(x, v, index);
            }
        }
    } else {
        // The program draws only axis-parallel canvas lines; a general line is
        // walked pixel by pixel, skipped outright when its box misses the bitmap
        // (or lies beyond 32-bit pixel positions, which no axis produces).
        const auto fits = [](long long v) { return v >= INT32_MIN && v <= INT32_MAX; };
        if (std::max(x0, x) < 0 || std::min(x0, x) >= image_.Width() || std::max(y0, y) < 0 ||
            std::min(y0, y) >= image_.Height() || !fits(x0) || !fits(y0) || !fits(x) || !fits(y)) {
            Changed();
            return;
        }
        const PixelPoint a{static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0)};
        const PixelPoint b{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
        RasterLine(a, b, [&](long long px, long long py) {
            if (px != x || py != y) Plot(px, py, index);
        });
    }
    Changed();
}

void Canvas::TextOut(long long x, long long y, std::string_view text) {
    const std::uint8_t ink = image_.Palette().NearestIndex(FontColor);
    const std::uint8_t paper = image_.Palette().NearestIndex(BrushColor);
    // The glyphs' cells side by side make up the text's cell.
    long long left = x;
    ForEachGlyph(text, [&](const LabelGlyph& glyph) {
        for (int gy = 0; gy < kLabelCellHeight; ++gy) {
            for (int gx = 0; gx < glyph.Width(); ++gx) Plot(left + gx, y + gy, glyph.Ink(gx, gy) ? ink : paper);
        }
        left += glyph.Width();
    });
    penX_ = left;
    penY_ = y;
    Changed();
}

}  // namespace lagrange
