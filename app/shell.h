#pragma once

#include <string_view>

#include "geometry.h"
#include "keys.h"
#include "message.h"
#include "pixel_rect.h"

namespace lagrange::app {

// What a platform's shell does for the program: it makes the windows, shows
// the image, shows message boxes and ends the process. Everything else (what a
// press or a button does, what to repaint, which message to show) is the
// Program's, the same on every platform.
//
// A new platform implements this interface once, forwards its input to the
// Program (Program::Start, Click, Press, KeyDown, DrawingWindowClosed,
// DrawingMinimised, PanelClosed) and
// tells it what it has painted (Program::Painted). See qt/, win32/ and web/.
class Shell {
public:
    virtual ~Shell() = default;

    // Creates the drawing window, not shown yet, titled kDrawingFirstTitle,
    // with an image area of `width` x `height` image pixels.
    virtual void CreateDrawingWindow(int width, int height) = 0;
    // Sets the drawing window's title and shows it.
    virtual void ShowDrawingWindow(std::string_view title) = 0;
    // Hides the drawing window at once (Exit hides it before the end).
    virtual void HideDrawingWindow() = 0;
    // Hides the control panel, or shows it again in its normal state without
    // activating it (the panel goes and comes back with a minimised drawing
    // window). A platform whose windows cannot be minimised leaves it.
    virtual void ShowPanel(bool /*shown*/) {}

    // Puts this part of the image on the screen before returning: a press
    // shows its mark while the handler still runs.
    virtual void RepaintNow(PixelRect area) = 0;
    // The whole image changed; it is enough to show it with the next paint.
    virtual void RepaintSoon() = 0;

    // Shows the message modally. Where a message box can block (a desktop),
    // this returns when the user has closed it. Where it cannot (a web page),
    // the shell says so through MessagesBlock: it shows the message and
    // returns at once, and calls Program::MessageClosed when the user has
    // closed it; until then the Program ignores every input the shell forwards
    // (presses, clicks, keys), and the shell shows any further message after
    // the open one.
    virtual void ShowMessage(const Message& message) = 0;
    // Whether ShowMessage returns only once the message is closed.
    virtual bool MessagesBlock() const { return true; }

    // Ends the program with this exit code as soon as the running handler
    // returns; nothing is asked and nothing is saved.
    virtual void EndProgram(int exitCode) = 0;

    // --- screen readers and the keyboard cursor; a shell with no
    // accessibility interface and no keyboard on the drawing leaves them ---

    // Tells a screen reader what just happened, without moving the focus.
    virtual void Announce(std::string_view /*sentence*/) {}
    // The drawing's accessible description is now this (its name stays).
    virtual void DescribeDrawing(std::string_view /*description*/) {}
    // This part of the image (in image pixels) needs painting again because
    // the keyboard cursor's frame appeared, went or moved there; what is shown
    // is Program::CursorShown() and Program::CursorAt(), painted over the
    // image with app::CursorFrameAt (cursor_frame.h).
    virtual void RepaintCursor(PixelRect /*area*/) {}
    // F6 or Shift+F6: gives the keyboard focus to that window (the drawing's
    // image, or the panel's button that had it last), as a key does. False
    // where it cannot, and the key is then the platform's (a closed panel
    // stays closed).
    virtual bool MoveFocusTo(KeyWindow /*window*/) { return false; }
};

}  // namespace lagrange::app
