/*
 * Sizing sets the row stride and clears every pixel to index 0.
 */
#include "palette_image.h"

#include <stdexcept>

namespace lagrange {

void PaletteImage::SetSize(int width, int height) {
    if (width < 0 || height < 0) throw std::invalid_argument("image size must not be negative");
    width_ = width;
    height_ = height;
    // Rounds up to a multiple of four, for example width 5 gives stride 8.
    stride_ = (width + 3) / 4 * 4;
    pixels_.assign(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height), 0);
}

}  // namespace lagrange
