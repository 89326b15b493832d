#pragma once

#include <QApplication>
#include <memory>

namespace lagrange::ui {

// Whether DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM names a place to show
// the windows at all.
bool DisplayNamed();

// The application object, connected to its display. Where the display cannot
// be reached, this says so in one sentence on stderr and ends the program with
// exit code 1, instead of Qt's abort with a core dump.
std::unique_ptr<QApplication> ConnectToDisplay(int& argc, char** argv);

}  // namespace lagrange::ui
