#include "control_panel.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "dpi.h"
#include "layout.h"
#include "message_box.h"
#include "resources/resource_ids.h"
#include "wide_text.h"

namespace lagrange::win32 {

namespace {

constexpr wchar_t kClassName[] = L"LagrangeInterpolationControlPanel";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kExStyle = 0;
// Sent by Windows 10 1703 and later before WM_DPICHANGED.
constexpr UINT kGetDpiScaledSize = 0x02E4;

// Control ids of the buttons: the index in app::kButtons after this. (1 and 2
// are IDOK and IDCANCEL, which the dialog keys send.)
constexpr int kFirstButtonId = 1001;

void RegisterClassOnce(HINSTANCE instance, WNDPROC procedure) {
    static const bool registered = [instance, procedure] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = instance;
        windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(LAGRANGE_ICON_ID));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        windowClass.lpszClassName = kClassName;
        return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    if (!registered) throw std::runtime_error("The control panel could not be created.");
}

// The face of the system's dialog font (Segoe UI on Windows 10 and 11) at a
// pixel height of the layout, scaled to the DPI.
HFONT PanelFont(int pixels, UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    LOGFONTW font{};
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        font = metrics.lfMessageFont;
    } else {
        lstrcpynW(font.lfFaceName, L"Tahoma", LF_FACESIZE);
    }
    font.lfHeight = -Scaled(pixels, dpi);
    font.lfWidth = 0;
    font.lfWeight = FW_NORMAL;
    font.lfItalic = FALSE;
    font.lfUnderline = FALSE;
    // Without it (nullptr) the controls keep the system's font.
    return CreateFontIndirectW(&font);
}

// The text's size in this font; none when it cannot be measured (the text
// then keeps its place's size).
SIZE TextExtent(HWND control, HFONT font, const std::wstring& text) {
    SIZE extent{};
    const HDC dc = GetDC(control);
    if (dc == nullptr) return extent;
    const HGDIOBJ original = font != nullptr ? SelectObject(dc, font) : nullptr;
    if (!GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent)) extent = {};
    if (original != nullptr) SelectObject(dc, original);
    ReleaseDC(control, dc);
    return extent;
}

void Place(HWND control, const app::Place& place, UINT dpi) {
    SetWindowPos(control, nullptr, Scaled(place.left, dpi), Scaled(place.top, dpi), Scaled(place.width, dpi),
                 Scaled(place.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

ControlPanel::ControlPanel() : program_(*this) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterClassOnce(instance, &ControlPanel::Procedure);
    const UINT dpi = SystemDpi();
    const int left = Scaled(app::kPanelFrame.left, dpi);
    const int top = Scaled(app::kPanelFrame.top, dpi);
    const std::wstring title = Widen(app::kPanelTitle);
    if (CreateWindowExW(kExStyle, kClassName, title.c_str(), kStyle, left, top, 0, 0, nullptr, nullptr, instance,
                        this) == nullptr) {
        window_ = nullptr;  // (set by WM_NCCREATE even when the creation failed later)
        throw std::runtime_error("The control panel could not be created.");
    }
    try {
        Open(left, top);
    } catch (...) {
        // No window may outlive this object: the message telling the failure
        // runs a message loop.
        DestroyWindows();
        throw;
    }
}

void ControlPanel::Open(int left, int top) {
    CreateControls();
    const UINT windowDpi = DpiOf(window_);
    LayOut(windowDpi);
    const SIZE size = FrameSizeFor(windowDpi);
    const RECT frame = KeptOnScreen({left, top, left + size.cx, top + size.cy});
    SetWindowPos(window_, nullptr, frame.left, frame.top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);

    // The drawing window opens first.
    program_.Start();
    if (drawing_) drawing_->WaitForWindowManager();

    // Then the panel, active, its first button focused.
    const HWND first = ButtonFor(app::kFirstFocus);
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    SetFocus(first);
}

ControlPanel::~ControlPanel() {
    DestroyWindows();
}

void ControlPanel::DestroyWindows() {
    drawing_.reset();
    if (window_ != nullptr) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
        window_ = nullptr;
    }
    if (font_ != nullptr) DeleteObject(font_);
    if (textFont_ != nullptr) DeleteObject(textFont_);
    font_ = textFont_ = nullptr;
}

void ControlPanel::CreateControls() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // Created in the order Tab moves through them: a window's children take
    // the focus in the order they were made.
    for (const app::Button button : app::kTabOrder) {
        std::size_t index = 0;
        while (app::kButtons[index].button != button) ++index;
        const std::wstring caption = Widen(app::kButtons[index].caption);
        buttons_[index] = CreateWindowExW(0, L"BUTTON", caption.c_str(),
                                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0, window_,
                                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstButtonId + index)),
                                          instance, nullptr);
    }
    const std::wstring text = Widen(app::kPanelText);
    text_ = CreateWindowExW(0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0,
                            window_, nullptr, instance, nullptr);
    const bool all = text_ != nullptr && std::all_of(buttons_.begin(), buttons_.end(), [](HWND b) { return b; });
    if (!all) throw std::runtime_error("The control panel could not be created.");
}

void ControlPanel::LayOut(UINT dpi) {
    const HFONT oldFont = font_;
    const HFONT oldTextFont = textFont_;
    font_ = PanelFont(app::kPanelFontPixels, dpi);
    textFont_ = PanelFont(app::kPanelTextFontPixels, dpi);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        Place(buttons_[i], app::kButtons[i].place, dpi);
        SendMessageW(buttons_[i], WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    }
    // The text grows to the right with its font rather than being cut.
    SendMessageW(text_, WM_SETFONT, reinterpret_cast<WPARAM>(textFont_), TRUE);
    const SIZE extent = TextExtent(text_, textFont_, Widen(app::kPanelText));
    app::Place place = app::kPanelTextPlace;
    SetWindowPos(text_, nullptr, Scaled(place.left, dpi), Scaled(place.top, dpi),
                 std::max<int>(Scaled(place.width, dpi), extent.cx), std::max<int>(Scaled(place.height, dpi), extent.cy),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (oldFont != nullptr) DeleteObject(oldFont);
    if (oldTextFont != nullptr) DeleteObject(oldTextFont);
}

SIZE ControlPanel::FrameSizeFor(UINT dpi) const {
    const RECT frame = FrameAround(0, 0, Scaled(app::kPanelClient.width, dpi), Scaled(app::kPanelClient.height, dpi),
                                   kStyle, kExStyle, dpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

HWND ControlPanel::ButtonFor(app::Button button) const {
    for (std::size_t i = 0; i < app::kButtons.size(); ++i) {
        if (app::kButtons[i].button == button) return buttons_[i];
    }
    return nullptr;
}

LRESULT CALLBACK ControlPanel::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* created = static_cast<ControlPanel*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        created->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<ControlPanel*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

LRESULT ControlPanel::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        Command(wParam);
        return 0;
    case WM_CLOSE:
        // Closing the panel only hides it; the drawing window goes on.
        program_.PanelClosed();
        ShowWindow(window_, SW_HIDE);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            RememberFocus();
        } else if (HIWORD(wParam) == 0) {  // active and not minimised
            RestoreFocus();
            return 0;
        }
        break;
    case kGetDpiScaledSize:
        *reinterpret_cast<SIZE*>(lParam) = FrameSizeFor(LOWORD(wParam));
        return TRUE;
    case WM_DPICHANGED: {
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        const UINT dpi = LOWORD(wParam);
        LayOut(dpi);
        const SIZE size = FrameSizeFor(dpi);
        SetWindowPos(window_, nullptr, suggested->left, suggested->top, size.cx, size.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void ControlPanel::Command(WPARAM wParam) {
    const int id = LOWORD(wParam);
    if (id == IDOK) {
        // Enter or Return (the dialog keys of the message loop): the focused button.
        const HWND focus = GetFocus();
        for (std::size_t i = 0; i < buttons_.size(); ++i) {
            if (buttons_[i] == focus) program_.Click(app::kButtons[i].button);
        }
        return;
    }
    const int index = id - kFirstButtonId;
    if (index >= 0 && index < static_cast<int>(buttons_.size()) && HIWORD(wParam) == BN_CLICKED) {
        program_.Click(app::kButtons[static_cast<std::size_t>(index)].button);
    }
}

void ControlPanel::RememberFocus() {
    const HWND focus = GetFocus();
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i] == focus) focus_.Left(app::kButtons[i].button);
    }
}

void ControlPanel::RestoreFocus() {
    // Every activation gives the focus to the button that had it last: while
    // the panel was away the focus may have gone to another window.
    const std::optional<app::Button> kept = focus_.Kept();
    const HWND button = kept ? ButtonFor(*kept) : nullptr;
    if (button != nullptr && IsWindowVisible(button)) SetFocus(button);
    focus_.GivenBack();
}

void ControlPanel::ShowPanel(bool shown) {
    ShowWindow(window_, shown ? SW_SHOWNA : SW_HIDE);
}

// ---------------------------------------------------------------- app::Shell

void ControlPanel::CreateDrawingWindow(int width, int height) {
    drawing_ = std::make_unique<DrawingWindow>(program_, width, height);
    // The drawing owns the panel, which is not shown yet: the panel stays
    // above it, goes with it, and the program has one taskbar button.
    SetWindowLongPtrW(window_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(drawing_->Handle()));
}

void ControlPanel::ShowDrawingWindow(std::string_view title) {
    drawing_->SetTitle(title);
    drawing_->Show();
}

void ControlPanel::HideDrawingWindow() {
    drawing_->Hide();
}

void ControlPanel::RepaintNow(PixelRect area) {
    drawing_->RepaintNow(area);
}

void ControlPanel::RepaintSoon() {
    if (drawing_) drawing_->RepaintSoon();
}

void ControlPanel::ShowMessage(const app::Message& message) {
    ShowMessageBox(MessageOwner(), message);
}

HWND ControlPanel::MessageOwner() const {
    // The window the command came from: the program's active one, else the
    // drawing (or the panel, before the drawing exists).
    const HWND active = GetActiveWindow();
    if (active != nullptr && (active == window_ || active == DrawingHandle())) return active;
    return DrawingHandle() != nullptr ? DrawingHandle() : window_;
}

void ControlPanel::EndProgram(int exitCode) {
    PostQuitMessage(exitCode);
}

// ---------------------------------------------------------------- the keyboard and screen readers

void ControlPanel::Announce(std::string_view sentence) {
    if (drawing_) drawing_->Announce(sentence);
}

void ControlPanel::DescribeDrawing(std::string_view description) {
    if (drawing_) drawing_->Describe(description);
}

void ControlPanel::RepaintCursor(PixelRect area) {
    if (drawing_) drawing_->RepaintCursor(area);
}

bool ControlPanel::MoveFocusTo(app::KeyWindow window) {
    if (window == app::KeyWindow::Drawing) {
        if (!drawing_ || !IsWindowVisible(drawing_->Handle())) return false;
        drawing_->TakeFocusByKey();
        return true;
    }
    // Activated, the panel gives the focus back to the button that had it.
    if (!IsWindowVisible(window_)) return false;
    SetForegroundWindow(window_);
    return true;
}

}  // namespace lagrange::win32
