/*
 * Builds the shared palette table once, in the constructor: system colours at both ends, the
 * colour cube, then the grey ramp. NearestIndex answers lookups by scanning all 256 entries, and
 * Halftone hands out one function-local instance that is built on its first call.
 */
#include "palette.h"

namespace lagrange {

namespace {

constexpr std::array<Rgb, 10> kLowSystemColours{{
    {0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0}, {0, 0, 128},
    {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
}};

constexpr std::array<Rgb, 10> kHighSystemColours{{
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},
    {255, 255, 0}, {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
}};

constexpr int kCubeStart = 10;
// 10 + 216 = 226, so the cube ends at 225 and the grey ramp starts at 226.
constexpr int kGreyStart = kCubeStart + 216;
// Leaves 246 - 226 = 20 slots for the grey ramp, and 10 slots for the high system colours.
constexpr int kHighStart = 246;

}  // namespace

HalftonePalette::HalftonePalette() {
    for (int i = 0; i < 10; ++i) {
        colours_[i] = kLowSystemColours[i];
        colours_[kHighStart + i] = kHighSystemColours[i];
    }
    // Colour cube, blue varying fastest: index 61 is (51, 102, 153), a steel blue.
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 6; ++g) {
            for (int b = 0; b < 6; ++b) {
                // Multiplying by 51 spreads the steps 0 to 5 evenly over 0 to 255.
                colours_[kCubeStart + r * 36 + g * 6 + b] = Rgb{static_cast<std::uint8_t>(r * 51),
                                                               static_cast<std::uint8_t>(g * 51),
                                                               static_cast<std::uint8_t>(b * 51)};
            }
        }
    }
    // Grey ramp between the cube's greys.
    for (int i = 0; i < kHighStart - kGreyStart; ++i) {
        // Levels run 8, 20, ... 236; none of them is a multiple of 51, so the ramp never repeats a
        // cube grey.
        const auto level = static_cast<std::uint8_t>(8 + i * 12);
        colours_[kGreyStart + i] = Rgb{level, level, level};
    }
}

std::uint8_t HalftonePalette::NearestIndex(Rgb colour) const {
    int best = kSize - 1;
    // -1 means no entry has been scored yet, since real distances are never negative; 3 * 255 *
    // 255 fits easily in a long.
    long bestDistance = -1;
    // Scanning from the top with a strict less-than keeps the higher index on a tie.
    for (int i = kSize - 1; i >= 0; --i) {
        const long dr = colour.r - colours_[i].r;
        const long dg = colour.g - colours_[i].g;
        const long db = colour.b - colours_[i].b;
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return static_cast<std::uint8_t>(best);
}

const HalftonePalette& Halftone() {
    static const HalftonePalette palette;
    return palette;
}

}  // namespace lagrange
