#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "drawing_cursor.h"
#include "graph2d.h"
#include "keys.h"
#include "layout.h"
#include "shell.h"

namespace lagrange::app {

// The program without its windows: the drawing with its points, and what the
// control panel's buttons and a press on the image do. A shell owns one,
// forwards its input here and does what the Shell interface asks of it.
class Program {
public:
    explicit Program(Shell& shell);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // --- what the shells call; each runs to completion, and a floating-point
    // fault inside it ends it with the error report, after which the program
    // goes on ---

    // The control panel has been created: makes the drawing window and its
    // start-up picture.
    void Start();
    void Click(Button button);
    // A press of any mouse button at image pixel (x, y); every press counts,
    // the second one of a double click too.
    void Press(std::int32_t x, std::int32_t y);
    // The user closed the drawing window: the program ends with code 0.
    void DrawingWindowClosed();
    // The drawing window was minimised (true) or came back (false). The
    // control panel goes away with it and comes back with it, unless the user
    // had closed the panel: the whole program is minimised.
    void DrawingMinimised(bool minimised);
    // The user closed the control panel: it only hides, and stays away.
    void PanelClosed() { panelOpen_ = false; }
    // A key pressed in one of the program's windows. True when the key was
    // the program's (the shell then passes it on no further), false when it
    // is the platform's to handle.
    bool KeyDown(const KeyPress& press);
    // The user has closed the message a shell whose messages cannot block
    // left open (Shell::MessagesBlock); input counts again once every such
    // message is closed.
    void MessageClosed();
    // The shell has just put this part of the image on the screen.
    void Painted(PixelRect area) { drawing_.AreaShown(area); }

    // --- the keyboard on the drawing ---

    // The drawing got or lost the keyboard focus; `byKeyboard` when a key
    // (F6, Tab) brought it there rather than a press or the window's
    // activation.
    void DrawingFocusChanged(bool focused, bool byKeyboard);
    // An arrow key: moves the cursor by (dx, dy) image pixels, stopping at the
    // image's edges, and says where it is.
    void MoveCursor(int dx, int dy);
    // Space or Enter on the drawing: exactly a press at the cursor.
    void PressAtCursor();
    PixelPoint CursorAt() const { return cursor_.At(); }
    // The cursor's frame is shown while the drawing has the focus and the
    // keyboard is in use there: from a key on the drawing (or the focus
    // brought by a key) to the next mouse press. A mouse user never sees it.
    bool CursorShown() const { return focused_ && keyboardInUse_; }
    // The drawing's description for screen readers: its state, then how it
    // is used.
    std::string DrawingDescription() const;

    // --- the commands themselves; they throw FloatingPointError ---

    // Creation of the control panel: the drawing window, its image, world
    // window and axes, no points.
    void SetDraw2D();
    // Draw: the interpolating polynomial through the points entered so far,
    // or "Set Points by Mouse!" when there are none.
    void Interpolation();
    // Clear: the start-up picture again, with no points.
    void ClearImage();
    // Exit: hides the drawing window and ends the program.
    void Finish();
    // A press on the image: marks and records the point (ignored when the
    // drawing holds as many points as it can).
    void SetPoint(std::int32_t X, std::int32_t Y);

    Graph2D& Drawing() { return drawing_; }
    const Graph2D& Drawing() const { return drawing_; }

private:
    // The drawing, telling the shell when its picture needs showing.
    class ShownDrawing final : public Graph2D {
    public:
        explicit ShownDrawing(Shell& shell);
        void RepaintImage() override;
        void RepaintImageArea(int left, int top, int width, int height) override;

    protected:
        void ImageChanged() override;

    private:
        Shell& shell_;
    };

    // F6 in either window; on the drawing the arrows (by 10 with Shift), and
    // Space and Enter, which press at the cursor.
    bool DrawingKey(const KeyPress& press);
    // A press at (x, y), from the mouse or the keyboard, and what a screen
    // reader hears of it.
    void PressHere(std::int32_t x, std::int32_t y);
    // The one place where floating-point faults are caught.
    void Guarded(const std::function<void()>& command);
    // Every message goes through here: Draw tells a screen reader the one it
    // showed.
    void Tell(const Message& message);
    // Moves the cursor and its frame, or shows or hides the frame, repainting
    // where it was and where it is.
    void UpdateCursor(PixelPoint at, bool keyboardInUse, bool focused);
    void Describe();
    // Input counts neither while a message is open nor once the program has
    // ended (a shell may still deliver some before the process is gone).
    bool TakesInput() const { return openMessages_ == 0 && !ended_; }
    void End(int exitCode);

    Shell& shell_;
    int openMessages_ = 0;
    bool ended_ = false;
    bool panelOpen_ = true;
    bool panelAwayWithDrawing_ = false;
    ShownDrawing drawing_;
    DrawingCursor cursor_;
    bool focused_ = false;
    bool keyboardInUse_ = false;
    // Whether the picture holds a curve drawn since the last Clear.
    bool curveDrawn_ = false;
    // The message the running command showed, if any.
    std::optional<Message> told_;
};

}  // namespace lagrange::app
