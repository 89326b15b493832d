#pragma once

#include <windows.h>

#include <memory>
#include <string_view>
#include <vector>

#include "drawing_accessible.h"
#include "palette_painter.h"
#include "pixel_rect.h"
#include "program.h"

namespace lagrange::win32 {

// The drawing window: the program's main window. Its client area is the
// drawing's image, each image pixel a block of app::ImageScale device pixels
// (as many as the DPI asks for while the window fits its monitor's work
// area); it forwards every mouse press on it to the program, ends the program
// when it is closed and tells it when it is minimised and restored.
class DrawingWindow {
public:
    // Makes the window, not shown yet, with an image area of width x height
    // image pixels, at its place of the program's layout.
    DrawingWindow(app::Program& program, int width, int height);
    ~DrawingWindow();
    DrawingWindow(const DrawingWindow&) = delete;
    DrawingWindow& operator=(const DrawingWindow&) = delete;

    HWND Handle() const { return window_; }
    int Scale() const { return scale_; }

    void SetTitle(std::string_view title);
    void Show();
    void Hide();
    // Paints this part of the image before returning.
    void RepaintNow(PixelRect area);
    // The whole image, with the next paint.
    void RepaintSoon();

    // The keyboard cursor's frame moved, came or went here (image pixels):
    // painted with the next paint.
    void RepaintCursor(PixelRect area);
    // Takes the keyboard focus as a key (F6) gives it: the window is brought
    // to the front and the cursor's frame shows at once.
    void TakeFocusByKey();

    // For screen readers: the drawing's description (its state) and the
    // program's last sentence, each change told with NotifyWinEvent.
    void Describe(std::string_view description);
    void Announce(std::string_view sentence);

    // Under an X window manager (Wine), waits a moment for it to hand the
    // shown window the focus. Windows activates a window as it is shown; a
    // window manager does so later, and gives the focus to a new window
    // owned by this one only while this one has it.
    void WaitForWindowManager();

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    // The keyboard cursor's frame over the image, if the program shows it.
    void PaintCursor(HDC dc);
    LRESULT AccessibleObject(WPARAM wParam, LPARAM lParam);
    void Press(LPARAM lParam);
    // Sizes the client area for the image at this DPI, the frame where
    // Windows suggests, moved into the work area where it would not fit.
    void FitTo(UINT dpi, const RECT& suggested);
    // Device pixels per image pixel at this DPI on the monitor of `place`.
    int ScaleFor(UINT dpi, const RECT& place) const;
    SIZE FrameSizeFor(UINT dpi, int scale) const;
    void SizeChanged(WPARAM kind);

    app::Program& program_;
    const int width_;
    const int height_;
    PalettePainter painter_;
    HWND window_ = nullptr;
    int scale_ = 1;
    bool minimised_ = false;
    bool activatedByClick_ = false;  // a click or the window manager has activated it
    bool focusByKey_ = false;        // F6 is bringing the focus here
    std::shared_ptr<DrawingTexts> texts_;
};

}  // namespace lagrange::win32
