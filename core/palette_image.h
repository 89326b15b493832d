#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "palette.h"

namespace lagrange {

// An 8-bit palette bitmap: one byte per pixel, rows top to bottom. Rows are
// padded to a multiple of four bytes, as device-independent bitmaps are, so a
// display layer can show the memory without copying it.
class PaletteImage {
public:
    PaletteImage() = default;

    // Resizes the bitmap; every pixel becomes index 0. Negative sizes are refused.
    void SetSize(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Stride() const { return stride_; }
    bool Contains(long long x, long long y) const {
        return x >= 0 && y >= 0 && x < width_ && y < height_;
    }

    std::uint8_t* RowAddress(int y) { return pixels_.data() + static_cast<std::size_t>(y) * stride_; }
    const std::uint8_t* RowAddress(int y) const {
        return pixels_.data() + static_cast<std::size_t>(y) * stride_;
    }
    std::uint8_t Pixel(int x, int y) const { return RowAddress(y)[x]; }

    const HalftonePalette& Palette() const { return Halftone(); }
    const std::vector<std::uint8_t>& Bytes() const { return pixels_; }

private:
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace lagrange
