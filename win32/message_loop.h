#pragma once

#include "control_panel.h"

namespace lagrange::win32 {

// Runs the program's messages until it ends and returns its exit code. The
// panel answers the dialog keys (Tab and Shift+Tab between its buttons, Space,
// Enter and Return press the focused one); before that every key in either
// window goes to the program (Ctrl+Q does what Exit does).
int RunMessageLoop(ControlPanel& panel);

}  // namespace lagrange::win32
