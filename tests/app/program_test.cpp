// The program as every shell sees it: what each command and press asks of the
// platform (windows, repaints, messages, the end), in which order, and what it
// does to the drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "layout.h"
#include "program.h"
#include "drawing_pixels.h"
#include "recording_shell.h"

namespace lagrange::testing {
namespace {

using app::Button;
using app::Message;
using Calls = std::vector<std::string>;

// Each test gets a fresh shell and program. The shell is declared before the program, so it is
// built first and can be handed to the program's constructor.
class ProgramTest : public ::testing::Test {
protected:
    ProgramTest() : program(shell) {}

    // Started, and its first picture painted by the shell.
    void Started() {
        // Reports the whole image as painted, as a shell would after its first paint, then empties
        // the record. Each test then sees only the calls of its own steps.
        program.Start();
        program.Painted(program.Drawing().ImageRect());
        shell.Forget();
    }
    void PressAll(const std::vector<PixelPoint>& presses) {
        for (const PixelPoint& p : presses) program.Press(p.x, p.y);
    }

    RecordingShell shell;
    app::Program program;
};

TEST_F(ProgramTest, StartCreatesTheDrawingWindowThenShowsItWithItsTitleAndPicture) {
    program.Start();
    // Asserted first, so a short record stops the test before calls[0] and calls[1] are read.
    ASSERT_GE(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls[0], "create 500x500");
    EXPECT_EQ(shell.calls[1], "show Interpolation");
    // The axes go through the canvas: the picture is shown with the next paint.
    EXPECT_TRUE(std::all_of(shell.calls.begin() + 2, shell.calls.end(),
                            [](const std::string& call) { return call == "repaint soon"; }));
    // all_of holds on an empty range too, so this makes sure at least one "repaint soon" followed
    // the show.
    EXPECT_GT(shell.calls.size(), 2u);
    EXPECT_TRUE(shell.messages.empty());

    const Graph2D& drawing = program.Drawing();
    EXPECT_EQ(drawing.PointCount, 0);
    EXPECT_EQ(drawing.Image().Width(), 500);
    EXPECT_EQ(drawing.Image().Height(), 500);
    EXPECT_EQ(drawing.Image().Pixel(10, 10), kBackgroundIndex);
    // Row 250 is the middle of the 500-pixel image, where the horizontal axis lies.
    EXPECT_NE(drawing.Image().Pixel(10, 250), kBackgroundIndex);  // the horizontal axis
    EXPECT_EQ(drawing.UnshownArea(), drawing.ImageRect());
}

TEST_F(ProgramTest, DrawWithNoPointsShowsTheMessageAndChangesNothing) {
    Started();
    const std::vector<std::uint8_t> before = Pixels(program.Drawing());
    program.Click(Button::Draw);
    EXPECT_EQ(shell.calls, (Calls{"message"}));
    EXPECT_EQ(shell.messages.front(), (Message{"Error", "Set Points by Mouse!"}));
    EXPECT_EQ(Pixels(program.Drawing()), before);
}

// Clear sets the count to zero even though the three points stay in the array, and Draw goes by
// the count.
TEST_F(ProgramTest, AfterClearDrawAsksForPointsAgainThoughOldOnesAreStored) {
    Started();
    PressAll({{100, 300}, {250, 150}, {400, 300}});
    program.Click(Button::Clear);
    shell.Forget();
    program.Click(Button::Draw);
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages.front().text, "Set Points by Mouse!");
}

TEST_F(ProgramTest, PressMarksThePointAndRepaintsItsSquareAtOnce) {
    Started();
    program.Press(100, 120);
    EXPECT_EQ(shell.calls, (Calls{"repaint"}));
    // The press at (100, 120) gives x 90 to 111 and y 110 to 131: 10 pixels back and 11 forward on
    // each axis.
    EXPECT_EQ(shell.repaints.front(), (PixelRect{90, 110, 111, 131}));
    EXPECT_EQ(program.Drawing().PointCount, 1);
    EXPECT_EQ(program.Drawing().Image().Pixel(100, 120), kMarkIndex);
}

TEST_F(ProgramTest, DrawDrawsTheCurveAndRepaintsTheImage) {
    Started();
    PressAll({{100, 300}, {250, 150}, {400, 300}});
    shell.Forget();
    program.Click(Button::Draw);
    EXPECT_TRUE(shell.messages.empty());
    ASSERT_FALSE(shell.repaints.empty());
    EXPECT_EQ(shell.repaints.front(), program.Drawing().ImageRect());
    // The parabola through (100, 300), (250, 150) and (400, 300) is symmetric about x = 250, so
    // its top is the middle press.
    EXPECT_EQ(program.Drawing().Image().Pixel(250, 150), kCurveIndex);  // the top of the parabola
}

// name labels the case in output and in test names; presses are entered before Draw; report is the
// expected message text.
struct FaultCase {
    const char* name;
    std::vector<PixelPoint> presses;
    const char* report;
};

// Makes gtest print a case by its name instead of its raw bytes.
void PrintTo(const FaultCase& fault, std::ostream* out) { *out << fault.name; }

class FaultReport : public ProgramTest, public ::testing::WithParamInterface<FaultCase> {};

// A fault ends the command with the report captioned with the program's title;
// the points stay and the program goes on taking points.
TEST_P(FaultReport, IsShownAndTheProgramGoesOn) {
    Started();
    PressAll(GetParam().presses);
    // Noted so the test can check that the fault leaves the points as they were.
    const int count = program.Drawing().PointCount;
    shell.Forget();

    program.Click(Button::Draw);
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages.front(), (Message{std::string(app::kApplicationTitle), GetParam().report}));
    EXPECT_EQ(program.Drawing().PointCount, count);

    // A press after the fault must still add a point, and must show no further message.
    program.Press(420, 420);
    EXPECT_EQ(program.Drawing().PointCount, count + 1);
    EXPECT_EQ(shell.messages.size(), 1u);
}

// Puts each press in its own column, so no two nodes share an x. The rows cycle through 100 to 399
// in steps of 37 mod 300.
std::vector<PixelPoint> ManyColumns(int count) {
    std::vector<PixelPoint> presses;
    for (int i = 0; i < count; ++i) presses.push_back({i, 100 + (i * 37) % 300});
    return presses;
}

// Two presses in one column give equal nodes, hence division by zero. In column 0 the expected
// report is an invalid operation instead. The generator's names become test names, so they hold
// only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Draw, FaultReport,
    ::testing::Values(FaultCase{"TwoPressesInOneColumn", {{251, 100}, {251, 300}}, "Floating point division by zero."},
                      FaultCase{"TwoPressesInTheFirstSamplesColumn", {{0, 100}, {0, 300}},
                                "Invalid floating point operation."},
                      FaultCase{"CurveBeyondThe32BitPixelRange",
                                {{20, 250}, {28, 200}, {36, 260}, {44, 230}, {52, 250}, {60, 240}},
                                "Invalid floating point operation."},
                      FaultCase{"ValuesBeyondTheSixByteRange", ManyColumns(300), "Floating point overflow."}),
    [](const ::testing::TestParamInfo<FaultCase>& param) { return param.param.name; });

// A curve cut short by a fault: what was drawn before it is shown as soon as
// the report is closed, not left waiting for the next paint.
TEST_F(ProgramTest, CurveCutShortIsRepaintedAfterTheReport) {
    Started();
    PressAll({{20, 250}, {28, 200}, {36, 260}, {44, 230}, {52, 250}, {60, 240}});
    // Taken after the presses, so any difference comes from the Draw alone.
    const std::vector<std::uint8_t> before = Pixels(program.Drawing());
    shell.Forget();

    program.Click(Button::Draw);
    // The repaint comes after the message, so the part drawn is shown once the report is closed.
    EXPECT_EQ(shell.calls, (Calls{"message", "repaint"}));
    EXPECT_NE(Pixels(program.Drawing()), before);
    // The repaint covers every pixel the cut-short Draw changed.
    const PaletteImage& image = program.Drawing().Image();
    // i walks the snapshot row by row, in step with (x, y).
    for (int y = 0, i = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x, ++i) {
            if (before[static_cast<std::size_t>(i)] != image.Pixel(x, y)) {
                ASSERT_TRUE(shell.repaints.front().Contains(x, y)) << x << "," << y;
            }
        }
    }
}

TEST_F(ProgramTest, ClearRestoresTheStartPictureAndForgetsThePoints) {
    // Start alone, without Started: the picture is captured straight after start-up, before any
    // points.
    program.Start();
    const std::vector<std::uint8_t> start = Pixels(program.Drawing());
    PressAll({{100, 300}, {250, 150}, {400, 300}});
    program.Click(Button::Draw);
    shell.Forget();

    program.Click(Button::Clear);
    EXPECT_EQ(Pixels(program.Drawing()), start);
    EXPECT_EQ(program.Drawing().PointCount, 0);
    // Through the canvas: shown with the next paint, no repaint of its own.
    EXPECT_FALSE(shell.calls.empty());
    EXPECT_TRUE(std::all_of(shell.calls.begin(), shell.calls.end(),
                            [](const std::string& call) { return call == "repaint soon"; }));
}

TEST_F(ProgramTest, ExitHidesTheDrawingWindowThenEndsWithCodeZero) {
    Started();
    program.Click(Button::Exit);
    // The drawing window is hidden before the end is asked for.
    EXPECT_EQ(shell.calls, (Calls{"hide", "end 0"}));
}

TEST_F(ProgramTest, ClosingTheDrawingWindowEndsWithCodeZero) {
    Started();
    program.DrawingWindowClosed();
    // The window is already gone, so no hide precedes the end.
    EXPECT_EQ(shell.calls, (Calls{"end 0"}));
}

TEST_F(ProgramTest, PressesBeyondTheCapacityAreIgnored) {
    Started();
    // Each press lands on a fresh column: 500 to a row, then the next row down.
    for (int i = 0; i < kPointCapacity; ++i) program.Press(i % 500, 200 + i / 500);
    shell.Forget();
    const std::vector<std::uint8_t> before = Pixels(program.Drawing());
    program.Press(250, 250);
    EXPECT_EQ(program.Drawing().PointCount, kPointCapacity);
    // A press beyond capacity asks nothing of the shell and leaves every pixel as it was.
    EXPECT_TRUE(shell.calls.empty());
    EXPECT_EQ(Pixels(program.Drawing()), before);
}

// Every button lies inside the panel, none covers another, and Tab reaches
// each once.
TEST(Layout, ButtonsFitThePanelWithoutOverlapAndTabReachesEach) {
    for (std::size_t i = 0; i < app::kButtons.size(); ++i) {
        const app::Place& a = app::kButtons[i].place;
        EXPECT_GE(a.left, 0);
        EXPECT_LE(a.left + a.width, app::kPanelClient.width);
        EXPECT_LE(a.top + a.height, app::kPanelClient.height);
        for (std::size_t j = i + 1; j < app::kButtons.size(); ++j) {
            const app::Place& b = app::kButtons[j].place;
            // Two places are apart when one ends at or before the other begins on either axis, so
            // buttons that only touch pass.
            const bool apart = a.left + a.width <= b.left || b.left + b.width <= a.left ||
                               a.top + a.height <= b.top || b.top + b.height <= a.top;
            EXPECT_TRUE(apart) << app::kButtons[i].caption << " and " << app::kButtons[j].caption;
        }
        // Exactly once: a button missing from the Tab order, or listed twice, fails.
        EXPECT_EQ(std::count(app::kTabOrder.begin(), app::kTabOrder.end(), app::kButtons[i].button), 1);
    }
}

}  // namespace
}  // namespace lagrange::testing
