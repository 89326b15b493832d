#pragma once

#include <windows.h>

namespace lagrange::win32 {

// The DPI of a scale of 100 %, at which the layout's lengths are given.
inline constexpr int kBaseDpi = 96;

// Dots per inch of the screen a window is on, and window frames for them. The
// program is aware of each monitor's scale (its manifest says so); the calls
// for that came with Windows 10 version 1607 and are looked up at run time,
// falling back to the system's one scale on earlier versions.

// The DPI of the window's monitor.
UINT DpiOf(HWND window);
// The DPI of the primary monitor, the one the windows open on.
UINT SystemDpi();

// The outer frame of a window with this style whose client area is
// clientWidth x clientHeight device pixels at `dpi`, its top-left corner at
// (left, top).
RECT FrameAround(int left, int top, int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi);

// A length given at 96 DPI, at `dpi`.
int Scaled(int length, UINT dpi);

// The work area (the monitor without the task bar) of the monitor this frame
// is mostly on, the primary one if none.
RECT WorkAreaOf(const RECT& frame);

// The frame moved just enough into the work area of the monitor it is mostly
// on (app::FitIntoArea).
RECT KeptOnScreen(const RECT& frame);

}  // namespace lagrange::win32
