// While a message is open the program takes no input, also on a platform
// whose message box cannot wait for the user (a web page); and none once it
// has ended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program.h"
#include "recording_shell.h"

namespace lagrange::testing {
namespace {

using app::Button;
using app::Key;
using app::KeyWindow;
using Calls = std::vector<std::string>;

class MessageModalityTest : public ::testing::Test {
protected:
    MessageModalityTest() : program(shell) {
        shell.messagesBlock = false;
        program.Start();
        program.Painted(program.Drawing().ImageRect());
        shell.Forget();
    }

    // Every kind of input a shell forwards, once each.
    void EveryInput() {
        program.Press(250, 250);
        program.Click(Button::Clear);
        program.Click(Button::Draw);
        program.Click(Button::Exit);
        program.KeyDown({Key::Q, {.control = true}, KeyWindow::Drawing});
        program.DrawingWindowClosed();
    }

    RecordingShell shell;
    app::Program program;
};

TEST_F(MessageModalityTest, NoInputCountsUntilTheOpenMessageIsClosed) {
    program.Click(Button::Draw);  // no points: "Set Points by Mouse!"
    ASSERT_EQ(shell.calls, (Calls{"message"}));
    shell.Forget();

    EveryInput();
    EXPECT_TRUE(shell.calls.empty());
    EXPECT_EQ(program.Drawing().PointCount, 0);
    EXPECT_EQ(shell.exitCode, -1);
    // Ctrl+Q stays the program's all the same: it must not reach the platform.
    EXPECT_TRUE(program.KeyDown({Key::Q, {.control = true}, KeyWindow::Panel}));

    program.MessageClosed();
    program.Press(250, 250);
    EXPECT_EQ(program.Drawing().PointCount, 1);
    EXPECT_EQ(shell.calls, (Calls{"repaint"}));
}

TEST_F(MessageModalityTest, AFaultsReportHoldsInputButTheCutShortCurveShowsAtOnce) {
    for (const PixelPoint p : {PixelPoint{20, 250}, {28, 200}, {36, 260}, {44, 230}, {52, 250}, {60, 240}}) {
        program.Press(p.x, p.y);
    }
    shell.Forget();
    program.Click(Button::Draw);
    EXPECT_EQ(shell.calls, (Calls{"message", "repaint"}));
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages.front().text, "Invalid floating point operation.");
    shell.Forget();

    EveryInput();
    EXPECT_TRUE(shell.calls.empty());
    program.MessageClosed();
    program.Click(Button::Clear);
    EXPECT_EQ(program.Drawing().PointCount, 0);
}

TEST_F(MessageModalityTest, ABlockingMessageBoxLeavesNothingOpen) {
    shell.messagesBlock = true;
    program.Click(Button::Draw);
    ASSERT_EQ(shell.calls, (Calls{"message"}));
    // ShowMessage returned with the message closed: no MessageClosed comes.
    program.Press(250, 250);
    EXPECT_EQ(program.Drawing().PointCount, 1);
}

TEST_F(MessageModalityTest, AStrayCloseDoesNotLetInputThroughTheNextMessage) {
    program.MessageClosed();  // nothing was open
    program.Click(Button::Draw);
    ASSERT_EQ(shell.calls, (Calls{"message"}));
    program.Press(250, 250);
    EXPECT_EQ(program.Drawing().PointCount, 0);
}

TEST_F(MessageModalityTest, NothingCountsOnceTheProgramHasEnded) {
    program.Click(Button::Exit);
    ASSERT_EQ(shell.calls, (Calls{"hide", "end 0"}));
    shell.Forget();
    EveryInput();
    EXPECT_TRUE(shell.calls.empty());
    EXPECT_EQ(program.Drawing().PointCount, 0);
}

}  // namespace
}  // namespace lagrange::testing
