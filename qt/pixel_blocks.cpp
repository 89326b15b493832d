#include "pixel_blocks.h"

#include <cmath>

namespace lagrange::ui {

namespace {

// Far above the rounding error of a logical position (some 1e-13 device
// pixels) and far below the finest step a pointer reports (1/65536).
constexpr double kRoundingSlack = 1e-9;

}  // namespace

int ImagePixelOfDevicePixel(int device, double scale) {
    return static_cast<int>(std::floor((device + 0.5) / scale));
}

int FirstDevicePixel(int pixel, double scale) {
    // The estimate is off by at most one either way through rounding; the
    // blocks themselves decide.
    int device = static_cast<int>(std::ceil(pixel * scale - 0.5));
    while (ImagePixelOfDevicePixel(device - 1, scale) >= pixel) --device;
    while (ImagePixelOfDevicePixel(device, scale) < pixel) ++device;
    return device;
}

int DevicePixelAt(double logical, double scale) {
    return static_cast<int>(std::floor(logical * scale + kRoundingSlack));
}

}  // namespace lagrange::ui
