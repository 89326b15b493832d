/*
 * Creates and runs the drawing window, a Win32 window whose client area shows the drawing's image
 * enlarged by a whole-number scale, and passes presses, focus, minimising and closing on to
 * app::Program. The constructor registers the class once and creates the window with `this` as its
 * creation parameter, so Procedure can store the object in GWLP_USERDATA on WM_NCCREATE. Once the
 * window's monitor DPI is known, the constructor sizes and places it. Procedure sends each message
 * to Handle. scale_ is computed again on each DPI change, and painting, the cursor frame, repaint
 * requests and press mapping all use it to convert between image pixels and client device pixels.
 * The screen reader texts live in a shared DrawingTexts, which each DrawingAccessible reads when a
 * reader asks.
 */
#include "draw2d_window.h"

#include <windowsx.h>

#include <stdexcept>

#include "cursor_frame.h"
#include "dpi.h"
#include "image_scale.h"
#include "layout.h"
#include "resources/resource_ids.h"
#include "wide_text.h"

namespace lagrange::win32 {

namespace {

constexpr wchar_t kClassName[] = L"LagrangeInterpolationDrawing";
// A title, a system menu, minimise and close; no maximise button and no sizing
// border: the window has the image's size.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kExStyle = 0;

// Sent by Windows 10 1703 and later before WM_DPICHANGED, to ask for the
// window's size at the new DPI.
constexpr UINT kGetDpiScaledSize = 0x02E4;

// Registers the class at most once per process, through a function-local static set by a lambda.
// Later calls reuse the stored outcome, so if the first registration failed, every later
// construction throws too. A class that already exists under this name counts as registered.
void RegisterClassOnce(HINSTANCE instance, WNDPROC procedure) {
    static const bool registered = [instance, procedure] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        // Double clicks arrive as WM_xBUTTONDBLCLK; their second press is a press too.
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = instance;
        windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(LAGRANGE_ICON_ID));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_CROSS);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        windowClass.lpszClassName = kClassName;
        return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    if (!registered) throw std::runtime_error("The drawing window could not be created.");
}

}  // namespace

// texts_ is shared so that an accessible object handed to a screen reader can still read the texts
// after this window is gone.
DrawingWindow::DrawingWindow(app::Program& program, int width, int height)
    : program_(program),
      width_(width),
      height_(height),
      painter_(program.Drawing().Image()),
      texts_(std::make_shared<DrawingTexts>()) {
    texts_->name = Widen(app::kDrawingName);
    texts_->description = Widen(program.DrawingDescription());
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterClassOnce(instance, &DrawingWindow::Procedure);
    // The layout's place is at 96 DPI; the windows open on the primary monitor.
    const UINT dpi = SystemDpi();
    // The layout's corner is scaled from 96 DPI to the system DPI; for example, 100 at 144 DPI
    // becomes 150.
    const int left = Scaled(app::kDrawingFrame.left, dpi);
    const int top = Scaled(app::kDrawingFrame.top, dpi);
    const std::wstring title = Widen(app::kDrawingFirstTitle);
    // The window is created with zero size because its size depends on the scale, and the scale
    // depends on the window's own DPI, which is only known after creation. `this` reaches
    // Procedure as lpCreateParams.
    if (CreateWindowExW(kExStyle, kClassName, title.c_str(), kStyle, left, top, 0, 0, nullptr, nullptr, instance,
                        this) == nullptr) {
        window_ = nullptr;  // (set by WM_NCCREATE even when the creation failed later)
        throw std::runtime_error("The drawing window could not be created.");
    }
    // The window's own DPI is its monitor's, known once it exists.
    const UINT windowDpi = DpiOf(window_);
    // A 1 x 1 rectangle at the intended corner picks the monitor whose work area limits the scale.
    scale_ = ScaleFor(windowDpi, {left, top, left + 1, top + 1});
    const SIZE size = FrameSizeFor(windowDpi, scale_);
    // If the scaled frame would run past that monitor's work area, it is moved back inside.
    const RECT frame = KeptOnScreen({left, top, left + size.cx, top + size.cy});
    SetWindowPos(window_, nullptr, frame.left, frame.top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The user data is cleared before DestroyWindow, so messages sent during destruction find no
// object in Procedure and go to DefWindowProcW.
DrawingWindow::~DrawingWindow() {
    if (window_ != nullptr) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

void DrawingWindow::SetTitle(std::string_view title) {
    SetWindowTextW(window_, Widen(title).c_str());
}

void DrawingWindow::Show() {
    ShowWindow(window_, SW_SHOW);
}

void DrawingWindow::Hide() {
    ShowWindow(window_, SW_HIDE);
}

// Converts the image-pixel area to client pixels at the current scale. UpdateWindow then sends
// WM_PAINT straight away, so the area is painted before the call returns. FALSE skips erasing,
// which WM_ERASEBKGND would not do anyway.
void DrawingWindow::RepaintNow(PixelRect area) {
    const PixelRect client = app::DeviceAreaOf(area, scale_);
    const RECT rect{client.left, client.top, client.right, client.bottom};
    InvalidateRect(window_, &rect, FALSE);
    UpdateWindow(window_);
}

// No paint is forced: WM_PAINT is only produced when the thread's queue has no other messages
// waiting.
void DrawingWindow::RepaintSoon() {
    InvalidateRect(window_, nullptr, FALSE);
}

void DrawingWindow::RepaintCursor(PixelRect area) {
    const PixelRect client = app::DeviceAreaOf(area, scale_);
    const RECT rect{client.left, client.top, client.right, client.bottom};
    InvalidateRect(window_, &rect, FALSE);
}

// focusByKey_ is true only during these calls, so a WM_SETFOCUS sent while they run tells the
// program that the focus came by key. SetFocus is called only when activating the window did not
// already give it the focus.
void DrawingWindow::TakeFocusByKey() {
    focusByKey_ = true;
    SetForegroundWindow(window_);
    if (GetFocus() != window_) SetFocus(window_);
    focusByKey_ = false;
}

// The shared text is updated before the event, so a reader that asks in response already gets the
// new text.
void DrawingWindow::Describe(std::string_view description) {
    texts_->description = Widen(description);
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
}

void DrawingWindow::Announce(std::string_view sentence) {
    texts_->value = Widen(sentence);
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
}

// The client object: the system's standard one, with the drawing's texts.
LRESULT DrawingWindow::AccessibleObject(WPARAM wParam, LPARAM lParam) {
    // Only the client object is replaced; requests for any other object id get the default
    // handling. The cast to LONG keeps negative ids such as OBJID_CLIENT comparable on 64-bit
    // builds, where lParam is wider.
    if (static_cast<LONG>(lParam) != OBJID_CLIENT) return DefWindowProcW(window_, WM_GETOBJECT, wParam, lParam);
    IAccessible* standard = nullptr;
    const HRESULT made =
        CreateStdAccessibleObject(window_, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&standard));
    if (FAILED(made) || standard == nullptr) {
        return DefWindowProcW(window_, WM_GETOBJECT, wParam, lParam);
    }
    // The new object takes over the reference in `standard` and starts with one reference of its
    // own. LresultFromObject adds a reference for the client, so the Release here drops only this
    // function's reference, and the object then lives as long as the client holds it.
    auto* object = new DrawingAccessible(standard, texts_);
    const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, object);
    object->Release();
    return result;
}

void DrawingWindow::WaitForWindowManager() {
    // Only Wine's windows on an X server carry this property.
    if (GetPropW(window_, L"__wine_x11_whole_window") == nullptr || !IsWindowVisible(window_)) return;
    // Wine asks the window with WM_MOUSEACTIVATE when the window manager
    // hands it the focus.
    constexpr DWORD kLongest = 300;  // milliseconds
    // Unsigned subtraction keeps `waited` correct even when GetTickCount wraps around. Each wait
    // is only for the time left; for example, after 120 ms it waits at most 180 ms. Messages are
    // pumped here because WM_MOUSEACTIVATE only arrives through dispatch.
    const DWORD began = GetTickCount();
    while (!activatedByClick_) {
        const DWORD waited = GetTickCount() - began;
        if (waited >= kLongest) return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kLongest - waited, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // WM_QUIT is posted again so the main message loop still sees it and ends.
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam));
                return;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

LRESULT CALLBACK DrawingWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* created = static_cast<DrawingWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        created->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<DrawingWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

// Messages not returned from inside the switch go to DefWindowProcW at the end. WM_MOUSEACTIVATE
// and WM_SIZE only note state, so they still get the default handling.
LRESULT DrawingWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;  // the image covers the whole client area
    case WM_MOUSEACTIVATE:
        activatedByClick_ = true;
        break;
    case WM_SETFOCUS:
        program_.DrawingFocusChanged(true, focusByKey_);
        return 0;
    case WM_KILLFOCUS:
        program_.DrawingFocusChanged(false, false);
        return 0;
    case WM_GETOBJECT:
        return AccessibleObject(wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        Press(lParam);
        return 0;
    // The X button messages must return TRUE when handled, unlike the other buttons.
    case WM_XBUTTONDOWN:
    case WM_XBUTTONDBLCLK:
        Press(lParam);
        return TRUE;
    // Closing is left to the program. The window is not destroyed here, only in the destructor.
    case WM_CLOSE:
        program_.DrawingWindowClosed();
        return 0;
    case WM_SIZE:
        SizeChanged(wParam);
        break;
    case kGetDpiScaledSize: {
        // Asked before the move to the new monitor: its work area is not
        // known yet, WM_DPICHANGED settles the scale.
        RECT now{};
        GetWindowRect(window_, &now);
        const UINT dpi = LOWORD(wParam);
        const SIZE size = FrameSizeFor(dpi, ScaleFor(dpi, now));
        *reinterpret_cast<SIZE*>(lParam) = size;
        // Returning TRUE tells Windows to use this size instead of scaling the frame itself.
        return TRUE;
    }
    case WM_DPICHANGED: {
        // lParam points to the frame Windows suggests for the new DPI, and the low word of wParam
        // is that DPI.
        FitTo(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void DrawingWindow::Paint() {
    // The parts of the window that need painting, before BeginPaint validates them.
    const HRGN update = CreateRectRgn(0, 0, 0, 0);
    // If the region cannot be read, the paint's bounding rectangle is reported instead, further
    // down.
    const bool haveRegion = update != nullptr && GetUpdateRgn(window_, update, FALSE) != ERROR;
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window_, &paint);
    if (dc == nullptr) {
        // Nothing reached the screen: the program is told of no pixel, and
        // the window asks again with its next change rather than at once.
        ValidateRect(window_, nullptr);
        if (update != nullptr) DeleteObject(update);
        return;
    }
    // The image is painted first and the cursor frame over it, on the device context only.
    painter_.Paint(dc, scale_);
    PaintCursor(dc);
    EndPaint(window_, &paint);

    // Tell the program which image pixels are on the screen now: those whose
    // whole block lay in the painted region.
    const PixelRect image = program_.Drawing().ImageRect();
    std::vector<RECT> painted;
    if (haveRegion) {
        // The first call asks for the size in bytes and the second fills the buffer. If the sizes
        // differ, `painted` stays empty and no pixel is reported.
        const DWORD bytes = GetRegionData(update, 0, nullptr);
        std::vector<char> data(bytes);
        auto* region = reinterpret_cast<RGNDATA*>(data.data());
        if (bytes != 0 && GetRegionData(update, bytes, region) == bytes) {
            const auto* rects = reinterpret_cast<const RECT*>(region->Buffer);
            painted.assign(rects, rects + region->rdh.nCount);
        }
    } else {
        painted.push_back(paint.rcPaint);
    }
    if (update != nullptr) DeleteObject(update);
    // Each rectangle of the update region is passed to the program separately; rectangles that
    // cover no whole image pixel are skipped.
    for (const RECT& rect : painted) {
        const PixelRect shown = app::ImageAreaCoveredBy({rect.left, rect.top, rect.right, rect.bottom}, scale_, image);
        if (!shown.Empty()) program_.Painted(shown);
    }
}

// On the window, over the image: the bitmap stays as the program drew it.
void DrawingWindow::PaintCursor(HDC dc) {
    // The frame is drawn in client coordinates, light strips first and dark ones over them.
    if (!program_.CursorShown()) return;
    const app::CursorFrame frame = app::CursorFrameAt(program_.CursorAt(), scale_, width_, height_);
    // Stock brushes from GetStockObject need no deleting.
    const auto fill = [dc](const auto& strips, int brush) {
        for (const PixelRect& strip : strips) {
            if (strip.Empty()) continue;
            const RECT rect{strip.left, strip.top, strip.right, strip.bottom};
            FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(brush)));
        }
    };
    fill(frame.light, WHITE_BRUSH);
    fill(frame.dark, BLACK_BRUSH);
}

// GET_X_LPARAM and GET_Y_LPARAM keep the coordinates signed. PressedPixel gets the image size in
// image pixels and the device size, width_ * scale_ by height_ * scale_.
void DrawingWindow::Press(LPARAM lParam) {
    const app::ImagePixel at = app::PressedPixel(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), scale_,
                                                 {width_, height_}, {width_ * scale_, height_ * scale_});
    program_.Press(at.x, at.y);
}

// Calling FrameAround with an empty client area gives the frame's border and caption sizes.
// ImageScale gets the DPI factor (for example 144 / 96 = 1.5), the image size, the work area's
// size and those frame sizes.
int DrawingWindow::ScaleFor(UINT dpi, const RECT& place) const {
    const RECT area = WorkAreaOf(place);
    const RECT frame = FrameAround(0, 0, 0, 0, kStyle, kExStyle, dpi);
    return app::ImageScale({static_cast<double>(dpi) / kBaseDpi,
                            {width_, height_},
                            {area.right - area.left, area.bottom - area.top},
                            {frame.right - frame.left, frame.bottom - frame.top}});
}

// Gives the outer frame size for a client of width_ * scale by height_ * scale device pixels; for
// example, a 200 x 150 image at scale 2 needs a 400 x 300 client plus the frame.
SIZE DrawingWindow::FrameSizeFor(UINT dpi, int scale) const {
    const RECT frame = FrameAround(0, 0, width_ * scale, height_ * scale, kStyle, kExStyle, dpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

// Takes the corner Windows suggests but sets its own size, so the client area is exactly the
// scaled image. The whole client area is invalidated because every block's size may have changed.
void DrawingWindow::FitTo(UINT dpi, const RECT& suggested) {
    scale_ = ScaleFor(dpi, suggested);
    const SIZE size = FrameSizeFor(dpi, scale_);
    const RECT frame =
        KeptOnScreen({suggested.left, suggested.top, suggested.left + size.cx, suggested.top + size.cy});
    SetWindowPos(window_, nullptr, frame.left, frame.top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(window_, nullptr, FALSE);
}

// Only a change between minimised and not minimised reaches the program; repeated WM_SIZE messages
// of the same kind stop at the comparison.
void DrawingWindow::SizeChanged(WPARAM kind) {
    const bool minimised = kind == SIZE_MINIMIZED;
    if (minimised == minimised_) return;
    minimised_ = minimised;
    program_.DrawingMinimised(minimised);
}

}  // namespace lagrange::win32
