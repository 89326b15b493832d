// Where the windows go: the layout's places at the screen's scale, moved just
// enough to fit onto the screen; frames around the client areas.
#include <gtest/gtest.h>

#include "dpi.h"

namespace lagrange::win32 {
namespace {

TEST(FitIntoArea, MovesAWindowJustEnoughToFit) {
    const RECT screen{0, 0, 1024, 768};
    const struct {
        const char* name;
        RECT frame;
        POINT at;
    } cases[] = {
        {"fits: stays", {311, 91, 827, 630}, {311, 91}},
        {"touches the right and bottom edges: stays", {508, 229, 1024, 768}, {508, 229}},
        {"over the right edge: moved left", {600, 91, 1116, 630}, {508, 91}},
        {"over the bottom edge: moved up", {311, 500, 827, 1039}, {311, 229}},
        {"above and left of the screen: moved in", {-20, -5, 496, 534}, {0, 0}},
        {"larger than the screen: top-left corner kept inside", {311, 91, 1400, 1000}, {0, 0}},
    };
    for (const auto& c : cases) {
        const POINT at = FitIntoArea(c.frame, screen);
        EXPECT_EQ(at.x, c.at.x) << c.name;
        EXPECT_EQ(at.y, c.at.y) << c.name;
    }
    const POINT offset = FitIntoArea({1900, 10, 2100, 110}, {1024, 0, 2048, 768});
    EXPECT_EQ(offset.x, 1848) << "on a second monitor";
}

TEST(Scaled, ScalesLayoutLengthsToTheDpi) {
    EXPECT_EQ(Scaled(271, 96), 271);
    EXPECT_EQ(Scaled(271, 144), 407);  // 406.5, rounded
    EXPECT_EQ(Scaled(271, 192), 542);
    EXPECT_EQ(Scaled(5, 120), 6);
}

TEST(FrameAround, HoldsTheClientAreaWithTheTitleBarAbove) {
    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    const RECT frame = FrameAround(311, 91, 500, 500, style, 0, 96);
    EXPECT_EQ(frame.left, 311);
    EXPECT_EQ(frame.top, 91);
    const LONG width = frame.right - frame.left;
    const LONG height = frame.bottom - frame.top;
    EXPECT_GE(width, 500);
    EXPECT_GT(height - 500, width - 500) << "the title bar adds to the height";
    // At twice the DPI the borders and the title bar grow too.
    const RECT large = FrameAround(0, 0, 500, 500, style, 0, 192);
    EXPECT_GT(large.bottom - large.top, height);
}

}  // namespace
}  // namespace lagrange::win32
