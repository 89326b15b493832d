#pragma once

#include <windows.h>

#include "message.h"

namespace lagrange::win32 {

// A message of the program: the error icon and a single OK button (Enter,
// Space and Escape press it), centred on the screen. It belongs to `owner`, so
// it stays above that window (and the windows that window stays above) and is
// never minimised apart from it; while it is open every other window of the
// program takes no input either, so no command starts inside another one.
void ShowMessageBox(HWND owner, const app::Message& message);

}  // namespace lagrange::win32
