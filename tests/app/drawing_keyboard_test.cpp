// The drawing from the keyboard: the cursor, a press at the cursor, and what
// a screen reader is told of each thing that happens.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "announcements.h"
#include "drawing_cursor.h"
#include "layout.h"
#include "program.h"
#include "drawing_pixels.h"
#include "recording_shell.h"

namespace lagrange::testing {
namespace {

using app::Button;
using app::DrawingCursor;
using app::Program;

// A program started and painted, as a shell has it before the first input.
struct Started {
    // The shell is declared before the program, so it is built first and is ready when the program
    // is constructed with it. Forget then clears everything Start and the first paint recorded, so
    // each test sees only the calls its own steps cause.
    Started() : program(shell) {
        program.Start();
        program.Painted(program.Drawing().ImageRect());
        shell.Forget();
    }
    RecordingShell shell;
    Program program;
};

// Walks the cursor to `target` as a person would with the arrow keys: steps of
// ten with Shift while they fit, then single steps.
void ArrowTo(Program& program, PixelPoint target) {
    // The guard stops the walk after 2000 moves, so a target the cursor cannot reach, such as one
    // beyond the image's edge, ends the loop instead of spinning. The x distance is used up before
    // any y step is taken. For example, from the centre (250, 250) to (312, 271): six Shift steps
    // reach x 310, then two single steps reach 312, then two Shift steps and one single step reach
    // y 271.
    for (int guard = 0; guard < 2000 && !(program.CursorAt() == target); ++guard) {
        const int dx = target.x - program.CursorAt().x;
        const int dy = target.y - program.CursorAt().y;
        // This takes a Shift step while at least kShiftStep remains, then single steps, and 0 once
        // that axis is reached. A distance of 9 therefore takes nine single steps.
        const auto step = [](int d) {
            if (d >= DrawingCursor::kShiftStep) return DrawingCursor::kShiftStep;
            if (d <= -DrawingCursor::kShiftStep) return -DrawingCursor::kShiftStep;
            return d > 0 ? DrawingCursor::kStep : (d < 0 ? -DrawingCursor::kStep : 0);
        };
        if (dx != 0) {
            program.MoveCursor(step(dx), 0);
        } else {
            program.MoveCursor(0, step(dy));
        }
    }
}

// ---------------------------------------------------------------- cursor

TEST(DrawingCursor, StartsAtTheCentre) {
    DrawingCursor cursor;
    // Reset to a 500 by 500 image puts the cursor on half of each size, 500 / 2 = 250.
    cursor.Reset(500, 500);
    EXPECT_EQ(cursor.At(), (PixelPoint{250, 250}));
}

// Each row gives a start pixel, one step and the pixel the step must end on. The name is used both
// by PrintTo and by the test-name generator below.
struct CursorMove {
    const char* name;
    PixelPoint from;
    int dx;
    int dy;
    PixelPoint to;
};

// This lets gtest name a failing parameter by its row name instead of dumping its bytes.
void PrintTo(const CursorMove& move, std::ostream* out) { *out << move.name; }

class CursorMoves : public ::testing::TestWithParam<CursorMove> {};

TEST_P(CursorMoves, StopAtTheImagesEdges) {
    DrawingCursor cursor;
    cursor.Reset(500, 500);
    cursor.MoveTo(GetParam().from);
    // The start position is asserted first, so a fault in MoveTo is not reported as a fault in
    // MoveBy.
    ASSERT_EQ(cursor.At(), GetParam().from);
    cursor.MoveBy(GetParam().dx, GetParam().dy);
    EXPECT_EQ(cursor.At(), GetParam().to);
}

// The image's pixels run from 0 to 499 on each axis, and a step that would cross an edge stops on
// the edge pixel. For example, LeftEdgeByShift gives 4 − 10 = −6, kept at 0, and RightEdgeByShift
// gives 493 + 10 = 503, kept at 499. In FarBeyond, 1 + 2147483647 is past the largest int, yet the
// row still expects the bottom edge.
INSTANTIATE_TEST_SUITE_P(
    Steps, CursorMoves,
    ::testing::Values(CursorMove{"Right", {250, 250}, 1, 0, {251, 250}},
                      CursorMove{"ShiftUp", {250, 250}, 0, -10, {250, 240}},
                      CursorMove{"LeftEdge", {0, 120}, -1, 0, {0, 120}},
                      CursorMove{"LeftEdgeByShift", {4, 120}, -10, 0, {0, 120}},
                      CursorMove{"RightEdge", {499, 120}, 1, 0, {499, 120}},
                      CursorMove{"RightEdgeByShift", {493, 120}, 10, 0, {499, 120}},
                      CursorMove{"TopEdge", {300, 0}, 0, -1, {300, 0}},
                      CursorMove{"TopEdgeByShift", {300, 9}, 0, -10, {300, 0}},
                      CursorMove{"BottomEdge", {300, 499}, 0, 1, {300, 499}},
                      CursorMove{"BottomEdgeByShift", {300, 490}, 0, 10, {300, 499}},
                      CursorMove{"FarBeyond", {1, 1}, -2147483647, 2147483647, {0, 499}}),
    [](const ::testing::TestParamInfo<CursorMove>& param) { return param.param.name; });

TEST(DrawingCursor, APressBeyondTheImageLeavesItOnTheNearestPixel) {
    DrawingCursor cursor;
    cursor.Reset(500, 500);
    // Each coordinate is held to the image on its own: x −3 becomes 0 and y 612 becomes 499.
    cursor.MoveTo({-3, 612});
    EXPECT_EQ(cursor.At(), (PixelPoint{0, 499}));
}

TEST(DrawingKeyboard, CursorFollowsEveryPressAndStaysThroughClear) {
    Started s;
    // A mouse press moves the cursor onto the pressed pixel. The next arrow step starts from
    // there, and Clear leaves the cursor where it was.
    s.program.Press(40, 460);
    EXPECT_EQ(s.program.CursorAt(), (PixelPoint{40, 460}));
    s.program.MoveCursor(-10, 0);
    EXPECT_EQ(s.program.CursorAt(), (PixelPoint{30, 460}));
    s.program.Click(Button::Clear);
    EXPECT_EQ(s.program.CursorAt(), (PixelPoint{30, 460}));
}

// ---------------------------------------------------------------- a press at the cursor

struct PressCase {
    // The name is used for printing a failing case and as its test name.
    const char* name;
    PixelPoint at;
    int earlierPresses;  // presses before it, all with the mouse
};

void PrintTo(const PressCase& press, std::ostream* out) { *out << press.name; }

class KeyboardPress : public ::testing::TestWithParam<PressCase> {};

// Space or Enter at the cursor and a mouse press on the same pixel leave the
// drawing, the screen and the screen reader in the same state.
TEST_P(KeyboardPress, IsExactlyAMousePressOnThatPixel) {
    // Both programs get the same history of mouse presses. Only the final press differs: one comes
    // from the keyboard, the other from the mouse.
    Started keyboard;
    Started mouse;
    for (int i = 0; i < GetParam().earlierPresses; ++i) {
        // Earlier presses fill row 200 and then wrap every 500 columns: press 0 lands on (0, 200)
        // and press 501 on (1, 201).
        const PixelPoint p{i % 500, 200 + i / 500};
        keyboard.program.Press(p.x, p.y);
        mouse.program.Press(p.x, p.y);
    }
    // Focus that arrives by a key shows the frame at once, which is asserted at the end of the
    // test.
    keyboard.program.DrawingFocusChanged(true, true);
    ArrowTo(keyboard.program, GetParam().at);
    ASSERT_EQ(keyboard.program.CursorAt(), GetParam().at);
    // The arrow steps announced coordinates and repainted the frame on the keyboard side only.
    // Forgetting both records leaves just the press itself to compare.
    keyboard.shell.Forget();
    mouse.shell.Forget();

    keyboard.program.PressAtCursor();
    mouse.program.Press(GetParam().at.x, GetParam().at.y);

    const Graph2D& k = keyboard.program.Drawing();
    const Graph2D& m = mouse.program.Drawing();
    // The pixels, the point list and the area not yet shown on screen must all match, not only the
    // point count.
    EXPECT_EQ(Pixels(k), Pixels(m));
    EXPECT_EQ(k.PointCount, m.PointCount);
    EXPECT_EQ(k.Points, m.Points);
    EXPECT_EQ(k.UnshownArea(), m.UnshownArea());
    EXPECT_EQ(keyboard.shell.calls, mouse.shell.calls);
    EXPECT_EQ(keyboard.shell.repaints, mouse.shell.repaints);
    EXPECT_EQ(keyboard.shell.announcements, mouse.shell.announcements);
    EXPECT_EQ(keyboard.shell.descriptions, mouse.shell.descriptions);
    // The frame stays where it was, over the image, not in it.
    EXPECT_TRUE(keyboard.shell.cursorRepaints.empty());
    // A mouse press hides the frame, as the frame test shows, but a press at the cursor keeps it
    // shown and in place.
    EXPECT_TRUE(keyboard.program.CursorShown());
    EXPECT_EQ(keyboard.program.CursorAt(), GetParam().at);
}

// The corners and the rows and columns named for a band's edge test pixels on either side of an
// edge. With kPointCapacity − 1 earlier presses, the press fills the last place. With
// kPointCapacity earlier presses, it is refused in both programs alike.
INSTANTIATE_TEST_SUITE_P(
    Pixels, KeyboardPress,
    ::testing::Values(PressCase{"Centre", {250, 250}, 0}, PressCase{"TopLeftCorner", {0, 0}, 0},
                      PressCase{"TopRightCorner", {499, 0}, 0}, PressCase{"BottomLeftCorner", {0, 499}, 0},
                      PressCase{"BottomRightCorner", {499, 499}, 0},
                      PressCase{"LastColumnOfTheUnmarkedBandLeft", {9, 250}, 0},
                      PressCase{"FirstMarkedColumn", {10, 250}, 0},
                      PressCase{"UnmarkedBandRight", {490, 250}, 0},
                      PressCase{"LastMarkedRow", {250, 489}, 0}, PressCase{"UnmarkedBandTop", {250, 9}, 2},
                      PressCase{"ThePoint801", {312, 271}, kPointCapacity - 1},
                      PressCase{"ThePoint802IsIgnored", {312, 271}, kPointCapacity}),
    [](const ::testing::TestParamInfo<PressCase>& param) { return param.param.name; });

// ---------------------------------------------------------------- the cursor's frame

TEST(DrawingKeyboard, FrameShowsWithTheKeyboardAndNeverWithTheMouseAlone) {
    Started s;
    // The frame's area reaches from two pixels before the cursor to three pixels past it on each
    // axis, so the cursor at (250, 250) gives 248 to 253.
    const PixelRect centre{248, 248, 253, 253};

    // Focus from the window's activation (a click, Alt+Tab): no frame yet.
    s.program.DrawingFocusChanged(true, false);
    EXPECT_FALSE(s.program.CursorShown());
    s.program.Press(100, 100);
    EXPECT_FALSE(s.program.CursorShown());
    EXPECT_TRUE(s.shell.cursorRepaints.empty());

    // The first arrow shows it where it went.
    s.program.MoveCursor(1, 0);
    EXPECT_TRUE(s.program.CursorShown());
    // The press left the cursor at (100, 100), and the arrow moved it to (101, 100). Only the new
    // area, 99 to 104 by 98 to 103, is repainted, because nothing was shown before.
    EXPECT_EQ(s.shell.cursorRepaints, (std::vector<PixelRect>{{99, 98, 104, 103}}));
    s.shell.Forget();

    // Moving repaints where it was and where it is.
    s.program.MoveCursor(0, -10);
    // The cursor went from y 100 to 90. The old area is repainted first, then the new one, 10 rows
    // higher.
    EXPECT_EQ(s.shell.cursorRepaints, (std::vector<PixelRect>{{99, 98, 104, 103}, {99, 88, 104, 93}}));
    s.shell.Forget();

    // A mouse press puts it away.
    s.program.Press(250, 250);
    EXPECT_FALSE(s.program.CursorShown());
    // The press hides the frame, so only the area it last covered is repainted. The cursor now
    // sits at (250, 250).
    EXPECT_EQ(s.shell.cursorRepaints, (std::vector<PixelRect>{{99, 88, 104, 93}}));
    s.shell.Forget();

    // Focus brought by a key (F6) shows it at once; losing the focus hides it.
    s.program.DrawingFocusChanged(false, false);
    // Losing focus while the frame is hidden repaints nothing.
    EXPECT_TRUE(s.shell.cursorRepaints.empty());
    s.program.DrawingFocusChanged(true, true);
    EXPECT_TRUE(s.program.CursorShown());
    s.program.DrawingFocusChanged(false, false);
    EXPECT_FALSE(s.program.CursorShown());
    // The frame is shown and then hidden at the centre, so the centre area is repainted twice.
    EXPECT_EQ(s.shell.cursorRepaints, (std::vector<PixelRect>{centre, centre}));
    s.shell.Forget();

    // The keyboard was in use last: coming back by Alt+Tab shows it again.
    s.program.DrawingFocusChanged(true, false);
    EXPECT_TRUE(s.program.CursorShown());
    // Without the focus, keys never show it.
    s.program.DrawingFocusChanged(false, false);
    s.shell.Forget();
    // This moves the cursor while the drawing has no focus. The test checks only that no frame
    // appears and nothing is repainted.
    s.program.MoveCursor(-250, -250);
    EXPECT_FALSE(s.program.CursorShown());
    EXPECT_TRUE(s.shell.cursorRepaints.empty());
}

TEST(DrawingKeyboard, FrameAreaAtTheCornersStaysInTheImage) {
    Started s;
    s.program.DrawingFocusChanged(true, true);
    s.shell.Forget();
    // The cursor stops at (0, 0), and the area from −2 to 3 is cut at the image to 0 to 3.
    s.program.MoveCursor(-1000, -1000);
    EXPECT_EQ(s.shell.cursorRepaints.back(), (PixelRect{0, 0, 3, 3}));
    // The cursor stops at (499, 499), and the area from 497 to 502 is cut to end at 500.
    s.program.MoveCursor(1000, 1000);
    EXPECT_EQ(s.shell.cursorRepaints.back(), (PixelRect{497, 497, 500, 500}));
}

// ---------------------------------------------------------------- keys

struct KeyCase {
    // The name is used for printing a failing case and as its test name.
    const char* name;
    app::KeyWindow window;
    app::Key key;
    app::Modifiers held;
    // This is whether KeyDown must report the key as used by the program. False leaves the key to
    // the platform.
    bool taken;
    PixelPoint cursor;  // where the cursor is after it, from the centre
    // This is the point count after the key.
    int points;
    // These are the windows the shell was asked to focus, in order.
    std::vector<app::KeyWindow> focusMoves;
    // When false, the shell cannot move focus, which the last row uses for F6 with the panel
    // closed.
    bool focusCanMove = true;
};

void PrintTo(const KeyCase& key, std::ostream* out) { *out << key.name; }

class Keys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(Keys, AreTheProgramsOnlyWhereTheyMeanSomething) {
    Started s;
    s.shell.focusCanMove = GetParam().focusCanMove;
    // Each key is sent once to a freshly started program whose cursor is at the centre.
    const bool taken = s.program.KeyDown({GetParam().key, GetParam().held, GetParam().window});
    EXPECT_EQ(taken, GetParam().taken);
    EXPECT_EQ(s.program.CursorAt(), GetParam().cursor);
    EXPECT_EQ(s.program.Drawing().PointCount, GetParam().points);
    EXPECT_EQ(s.shell.focusMoves, GetParam().focusMoves);
}

constexpr app::Modifiers kNone{};
// The fields are set by position in the order control, shift, alt, meta, as these four constants
// show.
constexpr app::Modifiers kShift{false, true, false, false};
constexpr app::Modifiers kControl{true, false, false, false};
constexpr app::Modifiers kAlt{false, false, true, false};
constexpr app::Modifiers kMeta{false, false, false, true};
constexpr PixelPoint kCentre{250, 250};
using app::Key;
using app::KeyWindow;

// Arrows, Space and Enter are taken only on the drawing. Shift is allowed on the arrows, where it
// makes a step of ten, but any other modifier leaves the key alone. On the panel, only F6 is
// taken, with or without Shift. It moves focus to the other window, and it is not taken when the
// shell cannot move focus.
INSTANTIATE_TEST_SUITE_P(
    OnEitherWindow, Keys,
    ::testing::Values(
        KeyCase{"Left", KeyWindow::Drawing, Key::Left, kNone, true, {249, 250}, 0, {}},
        KeyCase{"ShiftRight", KeyWindow::Drawing, Key::Right, kShift, true, {260, 250}, 0, {}},
        KeyCase{"Up", KeyWindow::Drawing, Key::Up, kNone, true, {250, 249}, 0, {}},
        KeyCase{"ShiftDown", KeyWindow::Drawing, Key::Down, kShift, true, {250, 260}, 0, {}},
        KeyCase{"Space", KeyWindow::Drawing, Key::Space, kNone, true, kCentre, 1, {}},
        KeyCase{"Enter", KeyWindow::Drawing, Key::Enter, kNone, true, kCentre, 1, {}},
        KeyCase{"ShiftSpace", KeyWindow::Drawing, Key::Space, kShift, false, kCentre, 0, {}},
        KeyCase{"ControlLeft", KeyWindow::Drawing, Key::Left, kControl, false, kCentre, 0, {}},
        KeyCase{"AltDown", KeyWindow::Drawing, Key::Down, kAlt, false, kCentre, 0, {}},
        KeyCase{"MetaSpace", KeyWindow::Drawing, Key::Space, kMeta, false, kCentre, 0, {}},
        KeyCase{"TabOnTheDrawing", KeyWindow::Drawing, Key::Tab, kNone, false, kCentre, 0, {}},
        KeyCase{"EscapeOnTheDrawing", KeyWindow::Drawing, Key::Escape, kNone, false, kCentre, 0, {}},
        KeyCase{"LeftOnThePanel", KeyWindow::Panel, Key::Left, kNone, false, kCentre, 0, {}},
        KeyCase{"SpaceOnThePanel", KeyWindow::Panel, Key::Space, kNone, false, kCentre, 0, {}},
        KeyCase{"EnterOnThePanel", KeyWindow::Panel, Key::Enter, kNone, false, kCentre, 0, {}},
        KeyCase{"F6OnThePanel", KeyWindow::Panel, Key::F6, kNone, true, kCentre, 0, {KeyWindow::Drawing}},
        KeyCase{"ShiftF6OnThePanel", KeyWindow::Panel, Key::F6, kShift, true, kCentre, 0, {KeyWindow::Drawing}},
        KeyCase{"F6OnTheDrawing", KeyWindow::Drawing, Key::F6, kNone, true, kCentre, 0, {KeyWindow::Panel}},
        KeyCase{"ShiftF6OnTheDrawing", KeyWindow::Drawing, Key::F6, kShift, true, kCentre, 0, {KeyWindow::Panel}},
        KeyCase{"ControlF6", KeyWindow::Drawing, Key::F6, kControl, false, kCentre, 0, {}},
        KeyCase{"F6WithThePanelClosed", KeyWindow::Drawing, Key::F6, kNone, false, kCentre, 0, {}, false}),
    [](const ::testing::TestParamInfo<KeyCase>& param) { return param.param.name; });

// A message the page cannot block on is open: the drawing's keys do nothing.
TEST(DrawingKeyboard, KeysCountNotWhileAMessageIsOpen) {
    Started s;
    // With non-blocking messages, ShowMessage returns while the message is still open. This leaves
    // the program waiting for MessageClosed.
    s.shell.messagesBlock = false;
    // Draw with no points opens a message, the one the Heard cases announce as "Set Points by
    // Mouse!".
    s.program.Click(Button::Draw);
    ASSERT_EQ(s.shell.messages.size(), 1u);
    EXPECT_FALSE(s.program.KeyDown({Key::Space, kNone, KeyWindow::Drawing}));
    EXPECT_FALSE(s.program.KeyDown({Key::Left, kNone, KeyWindow::Drawing}));
    // F6 on the panel is refused as well, even though it would move focus otherwise.
    EXPECT_FALSE(s.program.KeyDown({Key::F6, kNone, KeyWindow::Panel}));
    EXPECT_EQ(s.program.Drawing().PointCount, 0);
    EXPECT_EQ(s.program.CursorAt(), kCentre);
    s.program.MessageClosed();
    // Once the message is closed, Space is taken again and adds a point at the unmoved centre
    // cursor.
    EXPECT_TRUE(s.program.KeyDown({Key::Space, kNone, KeyWindow::Drawing}));
    EXPECT_EQ(s.program.Drawing().PointCount, 1);
}

// ---------------------------------------------------------------- what a screen reader hears

struct Scene {
    const char* name;
    std::function<void(Program&)> steps;
    // Only the last announcement is checked, so earlier ones from the same steps may be anything.
    std::string heard;  // the last announcement
};

void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

class Heard : public ::testing::TestWithParam<Scene> {};

TEST_P(Heard, AfterEachThingThatHappens) {
    Started s;
    GetParam().steps(s.program);
    ASSERT_FALSE(s.shell.announcements.empty());
    EXPECT_EQ(s.shell.announcements.back(), GetParam().heard);
}

void ThreePoints(Program& p) {
    p.Press(100, 300);
    p.Press(250, 150);
    p.Press(400, 300);
}

INSTANTIATE_TEST_SUITE_P(
    Events, Heard,
    ::testing::Values(
        Scene{"ArrowRight", [](Program& p) { p.MoveCursor(1, 0); }, "x 0.02, y 0.00"},
        Scene{"ArrowDownWithShift", [](Program& p) { p.MoveCursor(0, 10); }, "x 0.00, y \u22120.24"},
        Scene{"ArrowAtTheTopLeftCorner", [](Program& p) { p.MoveCursor(-300, -300); }, "x \u22125.00, y 6.00"},
        Scene{"ArrowAtTheBottomRightCorner", [](Program& p) { p.MoveCursor(300, 300); }, "x 4.98, y \u22125.98"},
        Scene{"MousePress", [](Program& p) { p.Press(312, 271); }, "Point 1 at x 1.24, y \u22120.50"},
        Scene{"KeyboardPress",
              [](Program& p) {
                  p.Press(0, 0);
                  p.Press(10, 10);
                  // The second press left the cursor at (10, 10), so this step brings it to (312,
                  // 271). The press that follows there is the third point.
                  p.MoveCursor(302, 261);
                  p.PressAtCursor();
              },
              "Point 3 at x 1.24, y \u22120.50"},
        Scene{"PressPastTheLastPlace",
              [](Program& p) {
                  // There are kPointCapacity + 1 presses, so only the last one finds the drawing
                  // full and is refused.
                  for (int i = 0; i <= kPointCapacity; ++i) p.Press(i % 500, 200 + i / 500);
              },
              "Point not added: the drawing holds 801 points"},
        Scene{"Draw",
              [](Program& p) {
                  ThreePoints(p);
                  p.Click(Button::Draw);
              },
              "Curve drawn through 3 points"},
        Scene{"DrawThroughOnePoint",
              [](Program& p) {
                  p.Press(100, 300);
                  p.Click(Button::Draw);
              },
              "Curve drawn through 1 point"},
        Scene{"DrawWithNoPoints", [](Program& p) { p.Click(Button::Draw); }, "Set Points by Mouse!"},
        Scene{"DrawFailing",
              [](Program& p) {
                  // Both presses are in column 251, so the two points share an x, and Draw reports
                  // a division by zero.
                  p.Press(251, 100);
                  p.Press(251, 300);
                  p.Click(Button::Draw);
              },
              "Floating point division by zero."},
        Scene{"DrawCutShort",
              [](Program& p) {
                  // For these six points, Draw reports an invalid floating point operation, and
                  // that report is the last announcement.
                  for (const PixelPoint& q : std::vector<PixelPoint>{{20, 250}, {28, 200}, {36, 260}, {44, 230},
                                                                      {52, 250}, {60, 240}}) {
                      p.Press(q.x, q.y);
                  }
                  p.Click(Button::Draw);
              },
              "Invalid floating point operation."},
        Scene{"Clear",
              [](Program& p) {
                  ThreePoints(p);
                  p.Click(Button::Clear);
              },
              "Drawing cleared"}),
    [](const ::testing::TestParamInfo<Scene>& param) { return param.param.name; });

TEST(Sentences, EachHappeningFromItsForm) {
    const WorldPoint at{1.24, -0.504};
    // The second argument pairs a number with a world point. PointRefused and Cleared take none,
    // and CurveDrawn uses only the number, choosing "point" for 1.
    EXPECT_EQ(app::Sentence(app::Happening::CursorMoved, {0, at}), "x 1.24, y \u22120.50");
    EXPECT_EQ(app::Sentence(app::Happening::PointAdded, {3, at}), "Point 3 at x 1.24, y \u22120.50");
    EXPECT_EQ(app::Sentence(app::Happening::PointRefused), "Point not added: the drawing holds 801 points");
    EXPECT_EQ(app::Sentence(app::Happening::CurveDrawn, {3, {}}), "Curve drawn through 3 points");
    EXPECT_EQ(app::Sentence(app::Happening::CurveDrawn, {1, {}}), "Curve drawn through 1 point");
    EXPECT_EQ(app::Sentence(app::Happening::Cleared), "Drawing cleared");
}

TEST(Sentences, CoordinatesWithTwoDecimalsAndATrueMinus) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0.00"},           {-0.0, "0.00"},          {-0.004, "0.00"},       {0.02, "0.02"},
        {-0.024, "\u22120.02"},  {5.976, "5.98"},         {-5.0, "\u22125.00"},   {4.98, "4.98"},
        {1.2399999999, "1.24"},  {-0.504, "\u22120.50"},  {6.0, "6.00"},          {-12.345678, "\u221212.35"},
    };
    // Values round to two places, and a negative value that rounds to zero is printed without a
    // sign: −0.004 gives "0.00". Other negative values take U+2212, the true minus sign, not a
    // hyphen. For example, −12.345678 gives "−12.35", and 1.2399999999 rounds up to "1.24".
    for (const auto& c : cases) EXPECT_EQ(app::TwoDecimals(c.value), c.text) << c.value;
}

TEST(Sentences, DrawingState) {
    // With no points, only "No points" is given. Otherwise the count, whether a curve is drawn and
    // the last point follow.
    EXPECT_EQ(app::DrawingState(0, false, std::nullopt), "No points");
    EXPECT_EQ(app::DrawingState(1, false, WorldPoint{1.24, -0.504}), "1 point, no curve, last point x 1.24, y \u22120.50");
    EXPECT_EQ(app::DrawingState(3, true, WorldPoint{-5, 6}), "3 points, curve drawn, last point x \u22125.00, y 6.00");
}

// The description follows the drawing: its state first, then how it is used.
TEST(DrawingKeyboard, DescriptionFollowsTheState) {
    // No Painted or Forget is called here, so the description Start sent is still on record for
    // the first check.
    RecordingShell shell;
    Program program(shell);
    program.Start();
    const std::string usage(app::kDrawingDescription);
    const auto described = [&] {
        // The last description the shell received must equal the one the program gives now, so the
        // shell is kept in step after each change.
        EXPECT_EQ(shell.descriptions.back(), program.DrawingDescription());
        return shell.descriptions.back();
    };
    ASSERT_FALSE(shell.descriptions.empty());
    EXPECT_EQ(described(), "No points. " + usage);

    program.Press(312, 271);
    EXPECT_EQ(described(), "1 point, no curve, last point x 1.24, y \u22120.50. " + usage);
    // The press at (100, 300) gives x = −150 × 0.02 = −3.00 and y = −50 × 0.024 = −1.20.
    program.Press(100, 300);
    program.Click(Button::Draw);
    EXPECT_EQ(described(), "2 points, curve drawn, last point x \u22123.00, y \u22121.20. " + usage);
    // A Draw that fails leaves the earlier curve on the drawing.
    program.Press(100, 100);
    program.Click(Button::Draw);
    EXPECT_EQ(described(), "3 points, curve drawn, last point x \u22123.00, y 3.60. " + usage);
    program.Click(Button::Clear);
    EXPECT_EQ(described(), "No points. " + usage);
    program.Press(100, 100);
    program.Click(Button::Draw);
    // A point added after a drawn curve still reports the curve as drawn. The new x is −149 × 0.02
    // = −2.98.
    program.Press(101, 100);
    EXPECT_EQ(described(), "2 points, curve drawn, last point x \u22122.98, y 3.60. " + usage);
}

}  // namespace
}  // namespace lagrange::testing
