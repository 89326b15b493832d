#pragma once

#include <cstdint>
#include <vector>

#include "graph2d.h"

namespace lagrange::testing {

// Every pixel of the drawing's image, row by row: two drawings left in the
// same state compare equal.
inline std::vector<std::uint8_t> Pixels(const Graph2D& drawing) {
    const PaletteImage& image = drawing.Image();
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) pixels.push_back(image.Pixel(x, y));
    }
    return pixels;
}

}  // namespace lagrange::testing
