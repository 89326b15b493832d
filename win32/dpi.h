#pragma once

#include <windows.h>

namespace lagrange::win32 {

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

// Where a window with this frame goes so that it lies inside `area`: moved
// just enough to fit, not at all where it fits. A window larger than the area
// keeps its top-left corner, and with it the title bar, inside.
POINT FitIntoArea(const RECT& frame, const RECT& area);

// The frame moved into the work area of the monitor it is mostly on.
RECT KeptOnScreen(const RECT& frame);

}  // namespace lagrange::win32
