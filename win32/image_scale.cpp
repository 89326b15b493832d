/*
 * Maps between client coordinates and image pixels at a whole-number scale, rounding towards minus
 * infinity so that points left of or above the image behave consistently.
 */
#include "image_scale.h"

#include <algorithm>

namespace lagrange::win32 {

namespace {

// Division rounding towards minus infinity, for points left of or above the image.
int FloorDiv(int value, int divisor) {
    const int quotient = value / divisor;
    // C++ division truncates towards zero, so a negative value with a remainder steps down once:
    // FloorDiv(-1, 2) gives 0 - 1 = -1.
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

int CeilDiv(int value, int divisor) {
    return -FloorDiv(-value, divisor);
}

}  // namespace

int ImageScaleFor(unsigned dpi) {
    // For example, 144 dpi gives 1 and 192 dpi gives 2.
    return std::max(1, static_cast<int>(dpi / kBaseDpi));
}

ImagePixel ImagePixelAt(int clientX, int clientY, int scale, int width, int height) {
    return {std::clamp(FloorDiv(clientX, scale), 0, std::max(0, width - 1)),
            std::clamp(FloorDiv(clientY, scale), 0, std::max(0, height - 1))};
}

PixelRect ImageAreaCoveredBy(int left, int top, int right, int bottom, int scale, PixelRect image) {
    // Rounding the edges inwards keeps only whole blocks: at scale 2, left 1 and right 5 give
    // image columns [1, 2).
    return Clip(CeilDiv(left, scale), CeilDiv(top, scale), FloorDiv(right, scale), FloorDiv(bottom, scale), image);
}

PixelRect ClientAreaOf(PixelRect imageArea, int scale) {
    return {imageArea.left * scale, imageArea.top * scale, imageArea.right * scale, imageArea.bottom * scale};
}

}  // namespace lagrange::win32
