#pragma once

#include <QWidget>
#include <Qt>

namespace lagrange::ui {

// Both windows have a fixed size and open at a fixed place.

// A title, a system menu, minimise and close, but no maximise button: there is
// nothing to maximise on a window of fixed size.
Qt::WindowFlags FixedWindowFlags();

// Moves a window, by its frame, just enough into the available area of its
// screen (app::FitIntoArea): for a window whose size changed on the screen.
void FitWindowOnScreen(QWidget& window);

// From now on, every top-level window (and tool window) is fitted into the
// available area of its screen when it is first shown, by its frame; where
// the frame is not known yet then (X11), once more when the window is first
// on the screen. On a small screen or with a large scale factor
// (QT_SCALE_FACTOR=2) a fixed place can leave part of a window off screen,
// where a fixed-size window could not be brought back by resizing, or its
// title bar above the screen, where it could not be moved either.
void KeepWindowsOnScreen();

}  // namespace lagrange::ui
