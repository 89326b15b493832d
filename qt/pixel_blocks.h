#pragma once

namespace lagrange::ui {

// On a scaled display (QT_SCALE_FACTOR=2, or 1.5 on a projector) every image
// pixel is shown as a block of device pixels. The blocks are defined here once,
// for painting and for mouse presses alike, so that a press anywhere on a block
// records the image pixel the block shows.
//
// Device pixel `device` shows the image pixel under its centre. At an integer
// scale every block is `scale` pixels wide; at a fractional one the blocks
// differ by one pixel (at 1.5 they alternate between one and two).
int ImagePixelOfDevicePixel(int device, double scale);

// The first device pixel of the block of image pixel `pixel`: also the number
// of device pixels that show image pixels 0 .. pixel - 1.
int FirstDevicePixel(int pixel, double scale);

// The device pixel holding a position `logical` pixels from the image's
// origin. Qt hands positions over in logical pixels, a device pixel divided by
// the scale, and multiplying back can fall a rounding error short of the whole
// device pixel the pointer was on; such a shortfall is not counted.
int DevicePixelAt(double logical, double scale);

}  // namespace lagrange::ui
