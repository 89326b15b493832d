#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string_view>

#include "draw2d_window.h"
#include "focus_memory.h"
#include "program.h"
#include "shell.h"

namespace lagrange::win32 {

// The control panel with Draw, Clear and Exit, and the Win32 shell of the
// program: it makes the windows and does what the program asks of its shell.
// Creating it creates the drawing window, which opens first and is the
// program's main window and the panel's owner; the panel opens after it,
// active, with the focus on app::kFirstFocus.
class ControlPanel final : public app::Shell {
public:
    ControlPanel();
    ~ControlPanel() override;
    ControlPanel(const ControlPanel&) = delete;
    ControlPanel& operator=(const ControlPanel&) = delete;

    HWND Handle() const { return window_; }
    HWND DrawingHandle() const { return drawing_ ? drawing_->Handle() : nullptr; }
    app::Program& Program() { return program_; }

    // --- app::Shell ---
    void CreateDrawingWindow(int width, int height) override;
    void ShowDrawingWindow(std::string_view title) override;
    void HideDrawingWindow() override;
    void RepaintNow(PixelRect area) override;
    void RepaintSoon() override;
    void ShowMessage(const app::Message& message) override;
    void EndProgram(int exitCode) override;
    void Announce(std::string_view sentence) override;
    void DescribeDrawing(std::string_view description) override;
    void RepaintCursor(PixelRect area) override;
    bool MoveFocusTo(app::KeyWindow window) override;
    void ShowPanel(bool shown) override;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Everything after the panel's window: its controls, the drawing window.
    void Open(int left, int top);
    void DestroyWindows();
    void CreateControls();
    // Places the controls and sets their fonts for this DPI.
    void LayOut(UINT dpi);
    SIZE FrameSizeFor(UINT dpi) const;
    void Command(WPARAM wParam);
    HWND ButtonFor(app::Button button) const;
    void RememberFocus();
    void RestoreFocus();
    // The window a message box belongs to.
    HWND MessageOwner() const;

    // The program first: the drawing window refers to it and goes before it.
    app::Program program_;
    std::unique_ptr<DrawingWindow> drawing_;
    HWND window_ = nullptr;
    std::array<HWND, app::kButtons.size()> buttons_{};  // in the order of app::kButtons
    HWND text_ = nullptr;
    HFONT font_ = nullptr;
    HFONT textFont_ = nullptr;
    // The button to focus when the panel is active again.
    app::FocusMemory focus_{app::kFirstFocus};
};

}  // namespace lagrange::win32
