#include "palette_painter.h"

namespace lagrange::win32 {

PalettePainter::PalettePainter(const PaletteImage& image) : image_(image) {
    info_.header.biSize = sizeof info_.header;
    info_.header.biPlanes = 1;
    info_.header.biBitCount = 8;
    info_.header.biCompression = BI_RGB;
    info_.header.biClrUsed = HalftonePalette::kSize;
    const HalftonePalette& palette = image.Palette();
    for (int i = 0; i < HalftonePalette::kSize; ++i) {
        const Rgb& colour = palette[static_cast<std::uint8_t>(i)];
        info_.colours[i] = RGBQUAD{colour.b, colour.g, colour.r, 0};
    }
}

void PalettePainter::Paint(HDC dc, int scale) const {
    const int width = image_.Width();
    const int height = image_.Height();
    if (width <= 0 || height <= 0) return;
    // The image's size is read at each paint: the program sets it after the
    // window exists. Rows run top to bottom, hence the negative height.
    EightBitInfo info = info_;
    info.header.biWidth = width;
    info.header.biHeight = -height;
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, 0, 0, width * scale, height * scale, 0, 0, width, height, image_.Bytes().data(),
                  reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace lagrange::win32
