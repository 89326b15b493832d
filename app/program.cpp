#include "program.h"

#include <utility>

#include "fp_error.h"
#include "lagrange_curve.h"
#include "start_picture.h"

namespace lagrange::app {

Program::ShownDrawing::ShownDrawing(Shell& shell, std::unique_ptr<TextRasterizer> text)
    : Graph2D(std::move(text)), shell_(shell) {}

void Program::ShownDrawing::RepaintImage() {
    shell_.RepaintNow(ImageRect());
}

void Program::ShownDrawing::RepaintImageArea(int left, int top, int width, int height) {
    shell_.RepaintNow({left, top, left + width, top + height});
}

void Program::ShownDrawing::ImageChanged() {
    shell_.RepaintSoon();
}

Program::Program(Shell& shell, std::unique_ptr<TextRasterizer> text)
    : shell_(shell), drawing_(shell, std::move(text)) {}

// ---------------------------------------------------------------- input

void Program::Guarded(const std::function<void()>& command) {
    try {
        command();
    } catch (const FloatingPointError& error) {
        shell_.ShowMessage(ErrorReport(error));
    }
}

void Program::Start() {
    Guarded([this] { SetDraw2D(); });
}

void Program::Click(Button button) {
    switch (button) {
    case Button::Draw:
        Guarded([this] { Interpolation(); });
        // A curve cut short by a fault shows the part drawn before it as soon
        // as the report is closed.
        drawing_.RepaintUnshown();
        break;
    case Button::Clear:
        Guarded([this] { ClearImage(); });
        break;
    case Button::Exit:
        Guarded([this] { Finish(); });
        break;
    }
}

void Program::Press(std::int32_t x, std::int32_t y) {
    Guarded([this, x, y] { SetPoint(x, y); });
}

void Program::DrawingWindowClosed() {
    shell_.EndProgram(0);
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
}

void Program::Interpolation() {
    const int N = drawing_.PointCount;
    if (N == 0) {
        shell_.ShowMessage(NoPointsMessage());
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
    shell_.HideDrawingWindow();
    shell_.EndProgram(0);
}

void Program::SetPoint(std::int32_t X, std::int32_t Y) {
    drawing_.SetPoint(X, Y);
}

}  // namespace lagrange::app
