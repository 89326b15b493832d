/*
 * Keeps the keyboard cursor on one image pixel, clamping every move to the image size given by the
 * last Reset.
 */
#include "drawing_cursor.h"

#include <algorithm>

namespace lagrange::app {

void DrawingCursor::Reset(int width, int height) {
    // At least 1, so the clamp range 0 to width_ - 1 is never empty.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    at_ = {width_ / 2, height_ / 2};
}

void DrawingCursor::MoveBy(int dx, int dy) {
    // In 64 bits: a step never overflows, however far it aims.
    MoveTo({static_cast<std::int32_t>(std::clamp<long long>(static_cast<long long>(at_.x) + dx, 0, width_ - 1)),
            static_cast<std::int32_t>(std::clamp<long long>(static_cast<long long>(at_.y) + dy, 0, height_ - 1))});
}

void DrawingCursor::MoveTo(PixelPoint pixel) {
    at_ = {std::clamp(pixel.x, 0, width_ - 1), std::clamp(pixel.y, 0, height_ - 1)};
}

}  // namespace lagrange::app
