#pragma once

#include <windows.h>

#include "palette_image.h"

namespace lagrange::win32 {

// Puts a palette image on a device context as an 8-bit device-independent
// bitmap whose colour table is the image's palette: the image's own memory,
// no copy, every image pixel an exact palette colour. At a scale above 1 each
// pixel becomes a block of scale x scale device pixels, never smoothed.
class PalettePainter {
public:
    explicit PalettePainter(const PaletteImage& image);

    // The whole image at (0, 0), scaled; the device context's clipping (the
    // region a paint is asked for) keeps the rest of the window as it is.
    void Paint(HDC dc, int scale) const;

private:
    struct EightBitInfo {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    };

    const PaletteImage& image_;
    EightBitInfo info_{};
};

}  // namespace lagrange::win32
