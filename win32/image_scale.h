#pragma once

#include "pixel_rect.h"

namespace lagrange::win32 {

// The drawing at a screen's scale: every image pixel becomes a block of
// scale x scale device pixels, a whole number so that the picture stays crisp
// (at 150 % the image keeps one device pixel per image pixel).

inline constexpr int kBaseDpi = 96;

// floor(dpi / 96), at least 1.
int ImageScaleFor(unsigned dpi);

struct ImagePixel {
    int x = 0;
    int y = 0;
    friend bool operator==(const ImagePixel&, const ImagePixel&) = default;
};

// The image pixel whose block holds the client point, kept inside the
// width x height image.
ImagePixel ImagePixelAt(int clientX, int clientY, int scale, int width, int height);

// The image pixels whose whole block lies inside the client rectangle
// [left, right) x [top, bottom), within the image: what a paint of that
// rectangle has put on the screen entirely.
PixelRect ImageAreaCoveredBy(int left, int top, int right, int bottom, int scale, PixelRect image);

// The client rectangle of the blocks of these image pixels.
PixelRect ClientAreaOf(PixelRect imageArea, int scale);

}  // namespace lagrange::win32
