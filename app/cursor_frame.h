#pragma once

#include <array>

#include "geometry.h"
#include "palette.h"
#include "pixel_rect.h"

namespace lagrange::app {

// How a shell shows the keyboard cursor over the image while the drawing has
// the focus: a square frame of two rings around the block of device pixels
// that shows the cursor's image pixel, a light ring next to the block and a
// dark one around it. The pixel itself stays uncovered, and the frame is never
// part of the image.
//
// Black and white: any colour has a contrast of at least 4.58:1 with one of
// the two, so the frame stands out on the white, the red axes, the green marks
// and the curve alike.
inline constexpr Rgb kCursorLight{255, 255, 255};
inline constexpr Rgb kCursorDark{0, 0, 0};
// Thickness of each ring, in image pixels.
inline constexpr int kCursorRing = 1;

// The rectangles to fill, in device pixels; a strip clipped away is empty.
struct CursorFrame {
    std::array<PixelRect, 4> light;
    std::array<PixelRect, 4> dark;
};

// The frame of image pixel `pixel` of an image of `width` x `height` shown at
// a whole-number scale: the pixel is the block of scale x scale device pixels
// at (x * scale, y * scale), each ring is `scale` device pixels thick, and
// nothing reaches beyond the image.
CursorFrame CursorFrameAt(PixelPoint pixel, int scale, int width, int height);

// The frame around any block of device pixels (at a fractional scale blocks
// differ by a pixel), rings `thickness` thick, clipped to `bounds`.
CursorFrame CursorFrameAround(PixelRect block, int thickness, PixelRect bounds);

// The image pixels the frame of `pixel` lies on, inside the image: what to
// repaint when the cursor moves or goes.
PixelRect CursorImageArea(PixelPoint pixel, int width, int height);

// The contrast ratio of two colours, 1 to 21, from their relative luminance
// in sRGB.
double ContrastRatio(Rgb a, Rgb b);

}  // namespace lagrange::app
