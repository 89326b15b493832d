// A window that would reach beyond the screen's work area is moved just enough
// to fit, and never with its title bar off the screen.
#include <gtest/gtest.h>

#include <limits>

#include "window_fit.h"

namespace lagrange::app {
namespace {

TEST(FitIntoArea, MovesAWindowJustEnoughToFit) {
    const Place screen{0, 0, 1024, 768};
    const struct {
        const char* name;
        Place frame;
        int left, top;
    } cases[] = {
        {"fits: stays", {311, 91, 516, 539}, 311, 91},
        {"touches the right and bottom edges: stays", {508, 229, 516, 539}, 508, 229},
        {"over the right edge: moved left", {600, 91, 516, 539}, 508, 91},
        {"over the bottom edge: moved up", {311, 500, 516, 539}, 311, 229},
        {"above and left of the screen: moved in", {-20, -5, 516, 539}, 0, 0},
        {"wider and higher than the screen: top-left corner kept inside", {311, 91, 1089, 909}, 0, 0},
        {"higher than the screen only: title bar at the top, width fitted", {700, 91, 516, 1000}, 508, 0},
        {"far off the screen", {std::numeric_limits<int>::max() - 10, std::numeric_limits<int>::min(), 516, 539},
         508, 0},
    };
    for (const auto& c : cases) {
        const Place fitted = FitIntoArea(c.frame, screen);
        EXPECT_EQ(fitted.left, c.left) << c.name;
        EXPECT_EQ(fitted.top, c.top) << c.name;
        EXPECT_EQ(fitted.width, c.frame.width) << c.name << ": the size stays";
        EXPECT_EQ(fitted.height, c.frame.height) << c.name << ": the size stays";
    }
}

TEST(FitIntoArea, KeepsToAWorkAreaAwayFromTheOrigin) {
    // A second monitor to the right, a task bar at the top of the first.
    const Place second = FitIntoArea({1900, 10, 200, 100}, {1024, 0, 1024, 768});
    EXPECT_EQ(second.left, 1848);
    EXPECT_EQ(second.top, 10);
    const Place belowBar = FitIntoArea({5, 10, 279, 138}, {0, 40, 1024, 728});
    EXPECT_EQ(belowBar.left, 5);
    EXPECT_EQ(belowBar.top, 40);
}

}  // namespace
}  // namespace lagrange::app
