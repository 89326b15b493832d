// The image on a device: every pixel its palette colour exactly, in whole
// blocks at a larger scale, and only where the device context may paint.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>

#include "palette_painter.h"

namespace lagrange::win32 {
namespace {

// Every device pixel starts with this value, so any pixel still holding it was left unpainted.
constexpr std::uint32_t kUntouched = 0x00123456;

// A 32-bit device the painter draws into, read back pixel by pixel.
class Device {
public:
    // A negative height makes the DIB top-down, so pixels_[y * width_ + x] is row y from the top,
    // one uint32 per pixel.
    Device(int width, int height) : width_(width), dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixels_), nullptr, 0);
        // Selecting the bitmap makes drawing on dc_ land in pixels_; the previous object is kept
        // for the destructor.
        original_ = SelectObject(dc_, bitmap_);
        for (int i = 0; i < width * height; ++i) pixels_[i] = kUntouched;
    }
    // Restores the original object first, because a bitmap still selected into a DC should not be
    // deleted.
    ~Device() {
        SelectObject(dc_, original_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    std::uint32_t At(int x, int y) const {
        // Flushes pending GDI drawing before reading memory directly; the mask drops the unused
        // top byte.
        GdiFlush();
        return pixels_[y * width_ + x] & 0xFFFFFF;
    }

private:
    int width_;
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ original_ = nullptr;
    std::uint32_t* pixels_ = nullptr;
};

// Packs the colour as 0xRRGGBB, the layout At returns for a 32-bit BI_RGB pixel.
std::uint32_t Colour(const Rgb& rgb) {
    return static_cast<std::uint32_t>(rgb.r) << 16 | static_cast<std::uint32_t>(rgb.g) << 8 | rgb.b;
}

// 16 x 16 pixels holding every palette index once, row by row.
PaletteImage EveryIndex() {
    PaletteImage image;
    image.SetSize(16, 16);
    for (int y = 0; y < 16; ++y) {
        // The index y*16+x covers 0 to 255; for example (3,2) holds 35.
        for (int x = 0; x < 16; ++x) image.RowAddress(y)[x] = static_cast<std::uint8_t>(y * 16 + x);
    }
    return image;
}

TEST(PalettePainter, ShowsEveryPixelInItsPaletteColourAsABlockOfTheScale) {
    const PaletteImage image = EveryIndex();
    const PalettePainter painter(image);
    for (const int scale : {1, 2, 3}) {
        // Five extra device pixels to the right and below check that nothing is painted past
        // 16*scale.
        Device device(16 * scale + 5, 16 * scale + 5);
        painter.Paint(device.dc(), scale);
        int wrong = 0;
        for (int y = 0; y < 16 * scale + 5; ++y) {
            for (int x = 0; x < 16 * scale + 5; ++x) {
                const bool inImage = x < 16 * scale && y < 16 * scale;
                const std::uint32_t expected =
                    inImage ? Colour(image.Palette()[image.Pixel(x / scale, y / scale)]) : kUntouched;
                if (device.At(x, y) != expected && ++wrong <= 5) {
                    ADD_FAILURE() << "scale " << scale << ": device pixel (" << x << "," << y << ") is " << std::hex
                                  << device.At(x, y) << ", expected " << expected;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "scale " << scale;
    }
}

TEST(PalettePainter, PaintsOnlyInsideTheClipRegion) {
    const PaletteImage image = EveryIndex();
    const PalettePainter painter(image);
    Device device(32, 32);
    // The clip spans x 4 to 9 and y 6 to 8, with right and bottom exclusive, so it cuts through
    // 2x2 blocks.
    const HRGN clip = CreateRectRgn(4, 6, 10, 9);
    SelectClipRgn(device.dc(), clip);
    DeleteObject(clip);
    painter.Paint(device.dc(), 2);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool inside = x >= 4 && x < 10 && y >= 6 && y < 9;
            const std::uint32_t expected = inside ? Colour(image.Palette()[image.Pixel(x / 2, y / 2)]) : kUntouched;
            ASSERT_EQ(device.At(x, y), expected) << "device pixel (" << x << "," << y << ")";
        }
    }
}

}  // namespace
}  // namespace lagrange::win32
