// The drawing at a screen's scale: whole device-pixel blocks, presses landing
// on the image pixel under the pointer, and what a paint has shown.
#include <gtest/gtest.h>

#include "image_scale.h"

namespace lagrange::win32 {
namespace {

TEST(ImageScale, IsTheWholeNumberOfTimes96DpiAtLeastOne) {
    const struct {
        unsigned dpi;
        int scale;
    } cases[] = {{72, 1}, {96, 1}, {120, 1}, {144, 1}, {191, 1}, {192, 2}, {240, 2}, {288, 3}, {480, 5}};
    for (const auto& c : cases) EXPECT_EQ(ImageScaleFor(c.dpi), c.scale) << c.dpi << " dpi";
}

TEST(ImagePixelAt, IsThePixelWhoseBlockHoldsThePoint) {
    const struct {
        int x, y, scale;
        ImagePixel pixel;
    } cases[] = {
        {0, 0, 1, {0, 0}},       {499, 499, 1, {499, 499}}, {250, 17, 1, {250, 17}},
        // Every device pixel of a block belongs to its image pixel.
        {0, 1, 2, {0, 0}},       {1, 1, 2, {0, 0}},         {2, 3, 2, {1, 1}},
        {999, 998, 2, {499, 499}}, {301, 300, 2, {150, 150}}, {8, 5, 3, {2, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ImagePixelAt(c.x, c.y, c.scale, 500, 500), c.pixel) << c.x << "," << c.y << " at " << c.scale;
    }
}

TEST(ImagePixelAt, NeverLiesOutsideTheImage) {
    const struct {
        int x, y, scale;
        ImagePixel pixel;
    } cases[] = {
        {-1, -1, 1, {0, 0}}, {-3, 4, 2, {0, 2}}, {500, 500, 1, {499, 499}}, {1000, 20, 2, {499, 10}},
        {-2147483647 - 1, 2147483647, 2, {0, 499}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ImagePixelAt(c.x, c.y, c.scale, 500, 500), c.pixel) << c.x << "," << c.y << " at " << c.scale;
    }
}

TEST(ImageAreaCoveredBy, HoldsOnlyPixelsWhoseWholeBlockWasPainted) {
    const PixelRect image{0, 0, 500, 500};
    EXPECT_EQ(ImageAreaCoveredBy(10, 20, 31, 41, 1, image), (PixelRect{10, 20, 31, 41}));
    EXPECT_EQ(ImageAreaCoveredBy(20, 40, 62, 82, 2, image), (PixelRect{10, 20, 31, 41}));
    // A block cut in half at either end is not shown yet.
    EXPECT_EQ(ImageAreaCoveredBy(21, 41, 61, 81, 2, image), (PixelRect{11, 21, 30, 40}));
    EXPECT_TRUE(ImageAreaCoveredBy(21, 41, 22, 42, 2, image).Empty());
    // Clipped to the image.
    EXPECT_EQ(ImageAreaCoveredBy(-10, -10, 2000, 2000, 2, image), image);
}

TEST(ClientAreaOf, IsTheBlocksOfThePixels) {
    EXPECT_EQ(ClientAreaOf({10, 20, 31, 41}, 1), (PixelRect{10, 20, 31, 41}));
    EXPECT_EQ(ClientAreaOf({10, 20, 31, 41}, 2), (PixelRect{20, 40, 62, 82}));
    // Painting the blocks shows exactly the pixels asked for.
    const PixelRect area{3, 4, 7, 9};
    const PixelRect blocks = ClientAreaOf(area, 3);
    EXPECT_EQ(ImageAreaCoveredBy(blocks.left, blocks.top, blocks.right, blocks.bottom, 3, {0, 0, 500, 500}), area);
}

}  // namespace
}  // namespace lagrange::win32
