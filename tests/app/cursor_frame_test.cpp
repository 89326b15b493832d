// The keyboard cursor's frame: which device pixels it fills at a scale, and
// that it stands out on every colour of the drawing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "cursor_frame.h"
#include "palette.h"

namespace lagrange::testing {
namespace {

enum Fill { None, Light, Dark };

// What the frame puts on each device pixel of the image; a pixel filled twice
// is a fault.
std::vector<Fill> Rasterised(const app::CursorFrame& frame, int width, int height, bool& overlap) {
    std::vector<Fill> fills(static_cast<std::size_t>(width) * height, None);
    overlap = false;
    const auto fill = [&](const PixelRect& rect, Fill what) {
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x) {
                ASSERT_TRUE(x >= 0 && y >= 0 && x < width && y < height) << x << "," << y;
                Fill& f = fills[static_cast<std::size_t>(y) * width + x];
                if (f != None) overlap = true;
                f = what;
            }
        }
    };
    for (const PixelRect& r : frame.light) fill(r, Light);
    for (const PixelRect& r : frame.dark) fill(r, Dark);
    return fills;
}

// A device pixel's distance from the block, counted in whole rings of `ring`
// pixels: 0 on the block, 1 on the first ring around it, and so on.
int RingOf(int x, int y, const PixelRect& block, int ring) {
    const int dx = x < block.left ? block.left - x : (x >= block.right ? x - block.right + 1 : 0);
    const int dy = y < block.top ? block.top - y : (y >= block.bottom ? y - block.bottom + 1 : 0);
    const int d = std::max(dx, dy);
    return (d + ring - 1) / ring;
}

TEST(CursorFrame, TwoRingsAroundTheWholeBlockAtEachScale) {
    const int image = 500;
    for (const int scale : {1, 2, 3}) {
        for (const PixelPoint pixel : {PixelPoint{250, 250}, PixelPoint{0, 0}, PixelPoint{499, 499},
                                       PixelPoint{1, 498}, PixelPoint{499, 0}}) {
            SCOPED_TRACE(::testing::Message() << "scale " << scale << " at " << pixel.x << "," << pixel.y);
            const int size = image * scale;
            bool overlap = false;
            const std::vector<Fill> fills =
                Rasterised(app::CursorFrameAt(pixel, scale, image, image), size, size, overlap);
            EXPECT_FALSE(overlap);
            const PixelRect block{pixel.x * scale, pixel.y * scale, (pixel.x + 1) * scale, (pixel.y + 1) * scale};
            // Only the neighbourhood can hold anything; count the rest too.
            long long filled = 0;
            for (const Fill f : fills) filled += f != None;
            long long expected = 0;
            for (int y = block.top - 3 * scale; y < block.bottom + 3 * scale; ++y) {
                for (int x = block.left - 3 * scale; x < block.right + 3 * scale; ++x) {
                    if (x < 0 || y < 0 || x >= size || y >= size) continue;
                    const int ring = RingOf(x, y, block, scale);
                    const Fill want = ring == 1 ? Light : (ring == 2 ? Dark : None);
                    ASSERT_EQ(fills[static_cast<std::size_t>(y) * size + x], want) << x << "," << y;
                    expected += want != None;
                }
            }
            EXPECT_EQ(filled, expected);
        }
    }
}

TEST(CursorFrame, ImageAreaHoldsEveryPixelTheFrameTouches) {
    for (const int scale : {1, 2}) {
        for (const PixelPoint pixel : {PixelPoint{250, 250}, PixelPoint{0, 0}, PixelPoint{499, 1}}) {
            const PixelRect area = app::CursorImageArea(pixel, 500, 500);
            const app::CursorFrame frame = app::CursorFrameAt(pixel, scale, 500, 500);
            for (const auto* rings : {&frame.light, &frame.dark}) {
                for (const PixelRect& r : *rings) {
                    if (r.Empty()) continue;
                    const PixelRect inImage{r.left / scale, r.top / scale, (r.right + scale - 1) / scale,
                                            (r.bottom + scale - 1) / scale};
                    EXPECT_TRUE(area.Contains(inImage)) << pixel.x << "," << pixel.y << " scale " << scale;
                }
            }
        }
    }
    EXPECT_EQ(app::CursorImageArea({250, 250}, 500, 500), (PixelRect{248, 248, 253, 253}));
}

TEST(CursorFrame, ContrastRatioOfKnownPairs) {
    EXPECT_NEAR(app::ContrastRatio(kWhite, Rgb{0, 0, 0}), 21.0, 1e-9);
    EXPECT_NEAR(app::ContrastRatio(kRed, kWhite), 4.0, 0.01);
    EXPECT_NEAR(app::ContrastRatio(Rgb{0, 0, 0}, kRed), 5.25, 0.01);
    EXPECT_NEAR(app::ContrastRatio(Rgb{118, 118, 118}, kWhite), 4.54, 0.01);
    EXPECT_DOUBLE_EQ(app::ContrastRatio(kRed, kRed), 1.0);
}

// On any colour the image can hold, one ring stands out by 3:1 or more, and
// the two rings against each other too.
TEST(CursorFrame, StandsOutOnEveryColourOfThePalette) {
    EXPECT_GE(app::ContrastRatio(app::kCursorLight, app::kCursorDark), 3.0);
    for (int i = 0; i < HalftonePalette::kSize; ++i) {
        const Rgb colour = Halftone()[static_cast<std::uint8_t>(i)];
        const double best = std::max(app::ContrastRatio(app::kCursorLight, colour),
                                     app::ContrastRatio(app::kCursorDark, colour));
        EXPECT_GE(best, 3.0) << "palette index " << i;
    }
}

}  // namespace
}  // namespace lagrange::testing
