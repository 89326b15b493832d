/*
 * Answers DPI and frame-size questions for the Win32 windows, preferring per-DPI user32 functions
 * when this Windows exports them. Each such function is looked up once by name and cached in a
 * function-local static. DpiOf falls back to SystemDpi, which in turn falls back to the screen
 * DC's LOGPIXELSY. Scaled converts layout lengths from kBaseDpi, FrameAround grows a client size
 * into a window frame at a given position, and KeptOnScreen moves a frame into its monitor's work
 * area through app::FitIntoArea.
 */
#include "dpi.h"

#include "window_fit.h"

namespace lagrange::win32 {

namespace {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetDpiForSystemFunction = UINT(WINAPI*)();
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

// A function of user32.dll, or null where this Windows lacks it.
template <typename Function>
Function User32Function(const char* name) {
    // Only looks up the already loaded module; no reference is taken, so nothing has to be freed.
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (user32 == nullptr) return nullptr;
    // GetProcAddress hands out every function as FARPROC.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

UINT ScreenDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // GetDeviceCaps gives 0 on failure, and kBaseDpi is then used, so callers never divide by or
    // scale with 0.
    return dpi > 0 ? static_cast<UINT>(dpi) : kBaseDpi;
}

}  // namespace

UINT DpiOf(HWND window) {
    static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    if (getDpiForWindow != nullptr) {
        const UINT dpi = getDpiForWindow(window);
        // A result of 0 comes back for a window the call cannot use; the system DPI is used then.
        if (dpi != 0) return dpi;
    }
    return SystemDpi();
}

UINT SystemDpi() {
    static const auto getDpiForSystem = User32Function<GetDpiForSystemFunction>("GetDpiForSystem");
    if (getDpiForSystem != nullptr) return getDpiForSystem();
    return ScreenDpi();
}

RECT FrameAround(int left, int top, int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi) {
    static const auto adjustForDpi = User32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
    // The frame starts at the origin and the adjustment grows it outward on every side. Only its
    // new width and height are kept: a client of 300 x 200 adjusted to (-8, -31, 308, 208) gives a
    // 316 x 239 frame at (left, top).
    RECT frame{0, 0, clientWidth, clientHeight};
    if (adjustForDpi != nullptr) {
        adjustForDpi(&frame, style, FALSE, exStyle, dpi);
    } else {
        // Without the per-DPI function the border and caption sizes are those of the system DPI,
        // not of dpi.
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    }
    return {left, top, left + (frame.right - frame.left), top + (frame.bottom - frame.top)};
}

int Scaled(int length, UINT dpi) {
    // MulDiv multiplies into 64 bits and rounds, so 10 at a dpi 1.5 times kBaseDpi gives 15.
    return MulDiv(length, static_cast<int>(dpi), kBaseDpi);
}

RECT WorkAreaOf(const RECT& frame) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // A frame lying on no monitor uses the primary one. After that come the primary work area and,
    // last, the frame itself, so that nothing moves.
    if (GetMonitorInfoW(MonitorFromRect(&frame, MONITOR_DEFAULTTOPRIMARY), &monitor)) return monitor.rcWork;
    RECT area{};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) return area;
    return frame;
}

RECT KeptOnScreen(const RECT& frame) {
    const RECT area = WorkAreaOf(frame);
    // Converts between RECT edges and Place's left, top, width and height, in both directions.
    const app::Place fitted = app::FitIntoArea(
        {frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top},
        {area.left, area.top, area.right - area.left, area.bottom - area.top});
    return {fitted.left, fitted.top, fitted.left + fitted.width, fitted.top + fitted.height};
}

}  // namespace lagrange::win32
