/*
 * Computes the cursor frame as rectangles to fill: the light ring hugs the pixel's block, and the
 * dark ring hugs the light ring. Each ring is split into four strips clipped to the bounds.
 * CursorFrameAt turns an image pixel and scale into the block and bounds for CursorFrameAround,
 * and CursorImageArea gives the image pixels to repaint.
 */
#include "cursor_frame.h"

#include <algorithm>
#include <cmath>

namespace lagrange::app {

namespace {

// The ring between `outer` and `inner` (inside it) as four strips: top and
// bottom across the whole width, left and right between them.
std::array<PixelRect, 4> Ring(const PixelRect& outer, const PixelRect& inner, const PixelRect& bounds) {
    // Top and bottom strips span the outer width and so own the corners, while the side strips run
    // only between inner.top and inner.bottom, so no two strips overlap.
    const std::array<PixelRect, 4> strips{{
        {outer.left, outer.top, outer.right, inner.top},
        {outer.left, inner.bottom, outer.right, outer.bottom},
        {outer.left, inner.top, inner.left, inner.bottom},
        {inner.right, inner.top, outer.right, inner.bottom},
    }};
    std::array<PixelRect, 4> clipped;
    for (std::size_t i = 0; i < strips.size(); ++i) {
        clipped[i] = Clip(strips[i].left, strips[i].top, strips[i].right, strips[i].bottom, bounds);
    }
    return clipped;
}

PixelRect Widened(const PixelRect& rect, int by) {
    return {rect.left - by, rect.top - by, rect.right + by, rect.bottom + by};
}

double Linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(Rgb colour) {
    return 0.2126 * Linear(colour.r) + 0.7152 * Linear(colour.g) + 0.0722 * Linear(colour.b);
}

}  // namespace

CursorFrame CursorFrameAround(PixelRect block, int thickness, PixelRect bounds) {
    thickness = std::max(thickness, 1);
    const PixelRect light = Widened(block, thickness);
    // The dark ring is measured from the light ring's outside: with thickness 2 around block
    // {10,10,12,12}, light is {8,8,14,14} and dark {6,6,16,16}.
    const PixelRect dark = Widened(light, thickness);
    return {Ring(light, block, bounds), Ring(dark, light, bounds)};
}

CursorFrame CursorFrameAt(PixelPoint pixel, int scale, int width, int height) {
    scale = std::max(scale, 1);
    const PixelRect block{pixel.x * scale, pixel.y * scale, (pixel.x + 1) * scale, (pixel.y + 1) * scale};
    return CursorFrameAround(block, kCursorRing * scale, {0, 0, width * scale, height * scale});
}

PixelRect CursorImageArea(PixelPoint pixel, int width, int height) {
    // Two rings out from the pixel: for pixel (0,0) the area {−2,−2,3,3} is clipped to {0,0,3,3}.
    const int reach = 2 * kCursorRing;
    return Clip(static_cast<long long>(pixel.x) - reach, static_cast<long long>(pixel.y) - reach,
                static_cast<long long>(pixel.x) + reach + 1, static_cast<long long>(pixel.y) + reach + 1,
                {0, 0, width, height});
}

double ContrastRatio(Rgb a, Rgb b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace lagrange::app
