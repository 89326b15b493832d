#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "graph2d.h"
#include "layout.h"
#include "shell.h"
#include "text_rasterizer.h"

namespace lagrange::app {

// The program without its windows: the drawing with its points, and what the
// control panel's buttons and a press on the image do. A shell owns one,
// forwards its input here and does what the Shell interface asks of it.
class Program {
public:
    // `text` renders the axis labels with the platform's font.
    Program(Shell& shell, std::unique_ptr<TextRasterizer> text);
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
    // The shell has just put this part of the image on the screen.
    void Painted(PixelRect area) { drawing_.AreaShown(area); }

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
        ShownDrawing(Shell& shell, std::unique_ptr<TextRasterizer> text);
        void RepaintImage() override;
        void RepaintImageArea(int left, int top, int width, int height) override;

    protected:
        void ImageChanged() override;

    private:
        Shell& shell_;
    };

    // The one place where floating-point faults are caught.
    void Guarded(const std::function<void()>& command);

    Shell& shell_;
    ShownDrawing drawing_;
};

}  // namespace lagrange::app
