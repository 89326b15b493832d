#pragma once

#include <cstdint>

#include "layout.h"
#include "pixel_rect.h"

// How large the drawing's image is shown on a screen, and which image pixel a
// press on it lands on: one rule for every shell.
//
//   int ImageScale(const ScreenRoom& room)
//     The number of device pixels per image pixel, in each direction: a whole
//     number, so the picture stays crisp; the largest the display's ratio of
//     device to logical pixels asks for (1 at 1.5, 2 at 2 and at 2.5) at which
//     the whole drawing window, its frame included, still fits the work area;
//     and at least 1. Every length of ScreenRoom is in device pixels.
//
//   ImagePixel PressedPixel(deviceX, deviceY, scale, image, view)
//     The image pixel a press lands on, from its device pixel offset from the
//     image's top-left corner: the one whose scale x scale block holds it.
//     Presses inside the view (which may be a device pixel or so larger than
//     the blocks) are kept inside the image; presses outside it keep their
//     place beyond the image.
//
//   DeviceAreaOf / ImageAreaCoveredBy
//     The device pixels of an image area's blocks, and back: the image pixels
//     whose whole block a painted device area covers.

namespace lagrange::app {

// What a screen offers the drawing window, all in device pixels.
struct ScreenRoom {
    // Device pixels per logical pixel: the display's scale (1, 1.25, 1.5, 2,
    // ...; dpi / 96 on Windows, devicePixelRatio in a browser).
    double ratio = 1.0;
    // The image, in image pixels.
    Size image{kDrawingClient.width, kDrawingClient.height};
    // The part of the screen a window may take (without task bars and docks).
    Size workArea;
    // What the window adds around the image: borders and title bar.
    Size frame;
};

int ImageScale(const ScreenRoom& room);

// The image pixel whose block holds device pixel `offset` of one axis,
// counting from the image's first device pixel: offsets before the image give
// negative pixels, offsets after it pixels beyond the image.
int ImagePixelOf(std::int64_t offset, int scale);

struct ImagePixel {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const ImagePixel&, const ImagePixel&) = default;
};

// `view` is the size of the area that shows the image, in device pixels.
ImagePixel PressedPixel(std::int64_t deviceX, std::int64_t deviceY, int scale, Size image, Size view);

// The device pixels of the blocks of these image pixels, from the image's
// top-left corner: what to paint to show them.
PixelRect DeviceAreaOf(PixelRect imageArea, int scale);

// The image pixels (within `image`) whose whole block lies inside the device
// area: what a paint of that area has put on the screen entirely. A block cut
// by the area's edge is not shown yet.
PixelRect ImageAreaCoveredBy(PixelRect deviceArea, int scale, PixelRect image);

}  // namespace lagrange::app
