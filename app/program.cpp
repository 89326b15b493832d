/*
 * Runs commands and input on top of a Shell. Each command runs inside Guarded, which turns a
 * FloatingPointError into an error report. Each message goes through Tell, which counts open
 * non-blocking messages so that TakesInput ignores input until they close. Mouse and keyboard
 * presses meet in PressHere, and UpdateCursor repaints the frame only when it moves, appears or
 * goes.
 */
#include "program.h"

#include "announcements.h"
#include "cursor_frame.h"
#include "fp_error.h"
#include "lagrange_curve.h"
#include "start_picture.h"

namespace lagrange::app {

Program::ShownDrawing::ShownDrawing(Shell& shell) : shell_(shell) {}

void Program::ShownDrawing::RepaintImage() {
    shell_.RepaintNow(ImageRect());
}

void Program::ShownDrawing::RepaintImageArea(int left, int top, int width, int height) {
    shell_.RepaintNow({left, top, left + width, top + height});
}

void Program::ShownDrawing::ImageChanged() {
    shell_.RepaintSoon();
}

Program::Program(Shell& shell) : shell_(shell), drawing_(shell) {}

// ---------------------------------------------------------------- input

void Program::Guarded(const std::function<void()>& command) {
    try {
        command();
    } catch (const FloatingPointError& error) {
        Tell(ErrorReport(error));
    }
}

void Program::Tell(const Message& message) {
    told_ = message;
    // Counted only when the shell's messages do not block; MessageClosed brings the count down,
    // and input counts again at zero.
    if (!shell_.MessagesBlock()) ++openMessages_;
    shell_.ShowMessage(message);
}

void Program::MessageClosed() {
    if (openMessages_ > 0) --openMessages_;
}

void Program::End(int exitCode) {
    ended_ = true;
    shell_.EndProgram(exitCode);
}

void Program::Start() {
    Guarded([this] { SetDraw2D(); });
}

void Program::Click(Button button) {
    if (!TakesInput()) return;
    switch (button) {
    case Button::Draw:
        // Cleared first so that afterwards told_ holds only what this Draw showed, either the
        // no-points message or a fault's report, and that is announced instead of the curve.
        told_.reset();
        Guarded([this] { Interpolation(); });
        // A curve cut short by a fault shows the part drawn before it as soon
        // as the report is closed.
        drawing_.RepaintUnshown();
        if (told_) {
            shell_.Announce(told_->text);
        } else {
            curveDrawn_ = true;
            shell_.Announce(Sentence(Happening::CurveDrawn, {drawing_.PointCount, {}}));
        }
        Describe();
        break;
    case Button::Clear:
        Guarded([this] { ClearImage(); });
        curveDrawn_ = false;
        shell_.Announce(Sentence(Happening::Cleared));
        Describe();
        break;
    case Button::Exit:
        Guarded([this] { Finish(); });
        break;
    }
}

void Program::Press(std::int32_t x, std::int32_t y) {
    if (!TakesInput()) return;
    // The cursor follows the mouse; a press puts the keyboard aside.
    UpdateCursor({x, y}, false, focused_);
    PressHere(x, y);
}

void Program::PressHere(std::int32_t x, std::int32_t y) {
    const int before = drawing_.PointCount;
    Guarded([this, x, y] { SetPoint(x, y); });
    const int count = drawing_.PointCount;
    // A press adds at most one point, so a grown count means the new point is last: from 3 to 4
    // announces Points[3]. An unchanged count at capacity means SetPoint refused it, and below
    // capacity nothing is said.
    if (count > before) {
        shell_.Announce(Sentence(Happening::PointAdded, {count, drawing_.Points[static_cast<std::size_t>(count - 1)]}));
        Describe();
    } else if (before >= kPointCapacity) {
        shell_.Announce(Sentence(Happening::PointRefused));
    }
}

// ---------------------------------------------------------------- keyboard

void Program::DrawingFocusChanged(bool focused, bool byKeyboard) {
    // The keyboard stays in use while the focus is elsewhere: back by Alt+Tab,
    // the frame is where it was.
    UpdateCursor(cursor_.At(), keyboardInUse_ || (focused && byKeyboard), focused);
}

void Program::MoveCursor(int dx, int dy) {
    if (!TakesInput()) return;
    // Moves a copy so that UpdateCursor still sees the old position and can repaint where the
    // frame was.
    DrawingCursor moved = cursor_;
    moved.MoveBy(dx, dy);
    UpdateCursor(moved.At(), true, focused_);
    const PixelPoint at = cursor_.At();
    // The conversion to world coordinates runs guarded, so a fault there ends with the error
    // report instead of escaping.
    Guarded([this, at] { shell_.Announce(Sentence(Happening::CursorMoved, {0, {drawing_.WorldX(at.x), drawing_.WorldY(at.y)}})); });
}

void Program::PressAtCursor() {
    if (!TakesInput()) return;
    UpdateCursor(cursor_.At(), true, focused_);
    PressHere(cursor_.At().x, cursor_.At().y);
}

void Program::UpdateCursor(PixelPoint at, bool keyboardInUse, bool focused) {
    const PixelPoint from = cursor_.At();
    const bool wasShown = CursorShown();
    cursor_.MoveTo(at);
    keyboardInUse_ = keyboardInUse;
    focused_ = focused;
    const bool shown = CursorShown();
    // Nothing to repaint when visibility is unchanged and the frame is hidden or did not move.
    // Otherwise the old area is repainted if it was shown and the new one if it is shown, so a
    // change from hidden to shown repaints only the new area.
    if (wasShown == shown && (!shown || from == cursor_.At())) return;
    const int width = drawing_.Image().Width();
    const int height = drawing_.Image().Height();
    if (wasShown) shell_.RepaintCursor(CursorImageArea(from, width, height));
    if (shown) shell_.RepaintCursor(CursorImageArea(cursor_.At(), width, height));
}

std::string Program::DrawingDescription() const {
    const int count = drawing_.PointCount;
    std::optional<WorldPoint> last;
    // With no points last stays empty, and DrawingState says there are none.
    if (count > 0) last = drawing_.Points[static_cast<std::size_t>(count - 1)];
    return DrawingState(count, curveDrawn_, last) + ". " + std::string(kDrawingDescription);
}

void Program::Describe() {
    shell_.DescribeDrawing(DrawingDescription());
}

void Program::DrawingWindowClosed() {
    if (!TakesInput()) return;
    End(0);
}

void Program::DrawingMinimised(bool minimised) {
    // The flag records that this minimise hid the panel, so a restore shows it only then, and only
    // if the user has not closed it meanwhile.
    if (minimised && panelOpen_ && !panelAwayWithDrawing_) {
        panelAwayWithDrawing_ = true;
        shell_.ShowPanel(false);
    } else if (!minimised && panelAwayWithDrawing_) {
        panelAwayWithDrawing_ = false;
        if (panelOpen_) shell_.ShowPanel(true);
    }
}

bool Program::KeyDown(const KeyPress& press) {
    if (IsExitKey(press)) {
        // Ctrl+Q is the program's even while a message is open: it does
        // nothing then, rather than reach the platform.
        if (TakesInput()) Click(Button::Exit);
        return true;
    }
    return TakesInput() && DrawingKey(press);
}

bool Program::DrawingKey(const KeyPress& press) {
    const Modifiers& held = press.modifiers;
    // With Control, Alt or Meta held, the key goes to the platform.
    if (held.control || held.alt || held.meta) return false;
    if (press.key == Key::F6) {
        // F6 counts as the program's only if the shell could move the focus.
        return shell_.MoveFocusTo(press.window == KeyWindow::Panel ? KeyWindow::Drawing : KeyWindow::Panel);
    }
    if (press.window != KeyWindow::Drawing) return false;
    const int step = held.shift ? DrawingCursor::kShiftStep : DrawingCursor::kStep;
    switch (press.key) {
    case Key::Left: MoveCursor(-step, 0); return true;
    case Key::Right: MoveCursor(step, 0); return true;
    case Key::Up: MoveCursor(0, -step); return true;
    case Key::Down: MoveCursor(0, step); return true;
    case Key::Space:
    case Key::Enter:
        if (held.shift) return false;
        PressAtCursor();
        return true;
    default: return false;
    }
}

// ---------------------------------------------------------------- commands

void Program::SetDraw2D() {
    shell_.CreateDrawingWindow(kDrawingClient.width, kDrawingClient.height);
    drawing_.SetImageSize(kImageWidth, kImageHeight);
    drawing_.FillImage(kBackgroundIndex);
    shell_.ShowDrawingWindow(kDrawingTitle);
    SetStartWindow(drawing_);
    DrawAxes(drawing_);
    drawing_.PointCount = 0;
    // Reset after the image is sized, so the cursor starts at the image's centre.
    cursor_.Reset(drawing_.Image().Width(), drawing_.Image().Height());
    curveDrawn_ = false;
    Describe();
}

void Program::Interpolation() {
    const int N = drawing_.PointCount;
    if (N == 0) {
        Tell(NoPointsMessage());
        return;
    }
    ComputeAndDrawCurve(drawing_, N);
    drawing_.RepaintImage();
}

void Program::ClearImage() {
    drawing_.FillImage(kBackgroundIndex);
    DrawAxes(drawing_);
    drawing_.PointCount = 0;
}

void Program::Finish() {
    // End sets ended_, so input the shell still delivers afterwards is ignored.
    shell_.HideDrawingWindow();
    End(0);
}

void Program::SetPoint(std::int32_t X, std::int32_t Y) {
    drawing_.SetPoint(X, Y);
}

}  // namespace lagrange::app
