// Where the windows go: the layout's places at the screen's scale; frames
// around the client areas.
#include <gtest/gtest.h>

#include "dpi.h"

namespace lagrange::win32 {
namespace {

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
