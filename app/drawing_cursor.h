#pragma once

#include "geometry.h"

namespace lagrange::app {

// The keyboard's place on the drawing: one image pixel. The arrow keys move
// it, Space or Enter presses there as the mouse would. It starts at the
// image's centre and follows every press, the mouse's too, and it never
// leaves the image.
class DrawingCursor {
public:
    // How far an arrow key moves it, and an arrow key with Shift.
    static constexpr int kStep = 1;
    static constexpr int kShiftStep = 10;

    // Back to the centre of an image of this size.
    void Reset(int width, int height);
    // Moves it by whole image pixels; it stops at the image's edges.
    void MoveBy(int dx, int dy);
    // Puts it on this pixel, or the nearest pixel of the image (a press held
    // beyond the image's edge lies outside it).
    void MoveTo(PixelPoint pixel);

    PixelPoint At() const { return at_; }

private:
    int width_ = 0;
    int height_ = 0;
    PixelPoint at_;
};

}  // namespace lagrange::app
