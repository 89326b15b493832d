#pragma once

#include "message.h"

namespace lagrange::win32 {

// A message of the program: the error icon and a single OK button (Enter,
// Space and Escape press it). It has no owner, so it opens centred on the
// screen; while it is open the program's other windows take no input, so no
// command starts inside another one.
void ShowMessageBox(const app::Message& message);

}  // namespace lagrange::win32
