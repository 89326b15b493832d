#pragma once

namespace lagrange::ui {

// Names the program to the desktop before its windows open: the application's
// name and version, the desktop entry that starts it (so the desktop shows the
// menu entry's name and icon for its windows) and the icon of every window.
void SetApplicationIdentity();

}  // namespace lagrange::ui
