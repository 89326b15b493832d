// The image on a screen: a whole number of device pixels per image pixel, as
// many as the display's scale asks for while the drawing window fits the work
// area; and the image pixel a press lands on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "image_scale.h"

namespace lagrange::app {
namespace {

TEST(ImageScale, IsTheWholeScaleAskedForThatStillFitsTheWorkArea) {
    const struct {
        const char* name;
        double ratio;
        Size workArea;
        Size frame;
        int scale;
    } cases[] = {
        {"100 %", 1.0, {1920, 1040}, {16, 39}, 1},
        {"125 %: no whole enlargement", 1.25, {1920, 1040}, {18, 45}, 1},
        {"150 %: one device pixel per image pixel, not blocks of 1 and 2", 1.5, {1920, 1040}, {20, 52}, 1},
        {"200 % with room for it", 2.0, {2560, 1400}, {24, 62}, 2},
        {"200 % on 1280 x 1024 with a task bar: the window would be cut", 2.0, {1280, 984}, {24, 62}, 1},
        {"200 % on 1024 x 768", 2.0, {1024, 728}, {24, 62}, 1},
        {"250 %: the whole part", 2.5, {3840, 2080}, {30, 75}, 2},
        {"300 % on 4K", 3.0, {3840, 2080}, {36, 90}, 3},
        {"300 % on 2560 x 1440: as large as fits", 3.0, {2560, 1400}, {36, 90}, 2},
        {"a float's rounding short of 2", 1.9999999, {2560, 1400}, {24, 62}, 2},
        {"a screen smaller than the image: still 1", 1.0, {320, 240}, {8, 30}, 1},
        {"below 1 (zoomed out in a browser)", 0.5, {1920, 1040}, {0, 0}, 1},
        {"no ratio", 0.0, {1920, 1040}, {0, 0}, 1},
        {"negative ratio", -2.0, {1920, 1040}, {0, 0}, 1},
        {"not a number", std::nan(""), {1920, 1040}, {0, 0}, 1},
        {"infinite ratio: as large as fits", std::numeric_limits<double>::infinity(), {5000, 5000}, {0, 0}, 10},
        {"no work area known", 2.0, {0, 0}, {24, 62}, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ImageScale({c.ratio, {500, 500}, c.workArea, c.frame}), c.scale) << c.name;
    }
}

TEST(ImageScale, FitsByTheFrameToThePixelInEachDirection) {
    // Width and height are each held to their own side of the work area.
    const Size frame{20, 60};
    EXPECT_EQ(ImageScale({2.0, {500, 500}, {1020, 1060}, frame}), 2) << "exactly fits";
    EXPECT_EQ(ImageScale({2.0, {500, 500}, {1019, 1060}, frame}), 1) << "a pixel too narrow";
    EXPECT_EQ(ImageScale({2.0, {500, 500}, {1020, 1059}, frame}), 1) << "a pixel too low";
    EXPECT_EQ(ImageScale({4.0, {500, 300}, {2020, 960}, frame}), 3) << "the height decides";
    EXPECT_EQ(ImageScale({4.0, {300, 500}, {920, 4000}, frame}), 3) << "the width decides";
}

TEST(ImagePixelOf, CountsWholeBlocksFromTheImagesFirstDevicePixel) {
    const struct {
        std::int64_t offset;
        int scale;
        int pixel;
    } cases[] = {
        {0, 1, 0},   {499, 1, 499}, {0, 2, 0},   {1, 2, 0},    {2, 2, 1},     {999, 2, 499},
        {8, 3, 2},   {-1, 1, -1},   {-1, 2, -1}, {-2, 2, -1},  {-3, 2, -2},   {1000, 2, 500},
        {std::numeric_limits<std::int64_t>::min(), 1, std::numeric_limits<std::int32_t>::min()},
        {std::numeric_limits<std::int64_t>::max(), 2, std::numeric_limits<std::int32_t>::max()},
        // A scale below 1 is taken as 1.
        {7, 0, 7},
    };
    for (const auto& c : cases) EXPECT_EQ(ImagePixelOf(c.offset, c.scale), c.pixel) << c.offset << " at " << c.scale;
}

TEST(PressedPixel, IsThePixelWhoseBlockHoldsThePress) {
    const Size image{500, 500};
    const struct {
        std::int64_t x, y;
        int scale;
        Size view;
        ImagePixel pixel;
    } cases[] = {
        {0, 0, 1, {500, 500}, {0, 0}},
        {499, 499, 1, {500, 500}, {499, 499}},
        {250, 17, 1, {500, 500}, {250, 17}},
        // Every device pixel of a block belongs to its image pixel.
        {1, 1, 2, {1000, 1000}, {0, 0}},
        {2, 3, 2, {1000, 1000}, {1, 1}},
        {999, 998, 2, {1000, 1000}, {499, 499}},
        {301, 300, 2, {1000, 1000}, {150, 150}},
        {8, 5, 3, {1500, 1500}, {2, 1}},
        // A view a device pixel larger than its blocks (a window sized in
        // logical pixels at a fractional ratio): that pixel shows the last one.
        {500, 500, 1, {501, 501}, {499, 499}},
        // Beside the view (the window holds the mouse while a button is down):
        // the press keeps its place beyond the image.
        {-1, 10, 1, {500, 500}, {-1, 10}},
        {10, -3, 2, {1000, 1000}, {5, -2}},
        {1000, 20, 2, {1000, 1000}, {500, 10}},
        {520, 600, 1, {501, 501}, {520, 600}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PressedPixel(c.x, c.y, c.scale, image, c.view), c.pixel)
            << c.x << "," << c.y << " at " << c.scale << " in " << c.view.width << "x" << c.view.height;
    }
}

TEST(PressedPixel, ReachesEveryImagePixelAtEveryWholeScale) {
    // The presses on a row of blocks, device pixel by device pixel, enter
    // every image pixel once per device pixel of its block.
    for (int scale = 1; scale <= 4; ++scale) {
        const Size image{7, 3};
        const Size view{image.width * scale, image.height * scale};
        for (int x = 0; x < view.width; ++x) {
            const ImagePixel pixel = PressedPixel(x, view.height - 1, scale, image, view);
            EXPECT_EQ(pixel.x, x / scale) << x << " at " << scale;
            EXPECT_EQ(pixel.y, image.height - 1) << x << " at " << scale;
        }
    }
}

TEST(ImageAreaCoveredBy, HoldsOnlyPixelsWhoseWholeBlockWasPainted) {
    const PixelRect image{0, 0, 500, 500};
    const struct {
        const char* name;
        PixelRect device;
        int scale;
        PixelRect covered;
    } cases[] = {
        {"one to one", {10, 20, 31, 41}, 1, {10, 20, 31, 41}},
        {"whole blocks of 2", {20, 40, 62, 82}, 2, {10, 20, 31, 41}},
        {"blocks cut in half at either end are not shown yet", {21, 41, 61, 81}, 2, {11, 21, 30, 40}},
        {"less than a block", {21, 41, 22, 42}, 2, {}},
        {"beyond the image: clipped", {-10, -10, 2000, 2000}, 2, image},
        {"left of and above the image", {-7, -7, 3, 3}, 3, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(ImageAreaCoveredBy(c.device, c.scale, image), c.covered) << c.name;
}

TEST(DeviceAreaOf, IsTheBlocksOfThePixelsAndCoversThemExactly) {
    EXPECT_EQ(DeviceAreaOf({10, 20, 31, 41}, 1), (PixelRect{10, 20, 31, 41}));
    EXPECT_EQ(DeviceAreaOf({10, 20, 31, 41}, 2), (PixelRect{20, 40, 62, 82}));
    // Painting the blocks shows exactly the pixels asked for, at every scale.
    const PixelRect area{3, 4, 7, 9};
    for (int scale = 1; scale <= 5; ++scale) {
        EXPECT_EQ(ImageAreaCoveredBy(DeviceAreaOf(area, scale), scale, {0, 0, 500, 500}), area) << scale;
    }
}

}  // namespace
}  // namespace lagrange::app
