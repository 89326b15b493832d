#pragma once

#include <string_view>

#include "text_rasterizer.h"

namespace lagrange::testing {

// A stand-in font for tests: every character is a 6 x 11 cell, and a character
// inks its whole cell except a blank one, which inks nothing. Cells are then
// easy to find in the image.
class BoxText : public TextRasterizer {
public:
    static constexpr int kCharWidth = 6;
    static constexpr int kCharHeight = 11;

    TextCell Render(std::string_view text) const override {
        TextCell cell;
        cell.width = kCharWidth * static_cast<int>(text.size());
        cell.height = kCharHeight;
        cell.ink.assign(static_cast<std::size_t>(cell.width) * cell.height, 0);
        for (int y = 0; y < cell.height; ++y) {
            for (int x = 0; x < cell.width; ++x) {
                if (text[static_cast<std::size_t>(x / kCharWidth)] != ' ') {
                    cell.ink[static_cast<std::size_t>(y) * cell.width + x] = 1;
                }
            }
        }
        return cell;
    }
};

}  // namespace lagrange::testing
