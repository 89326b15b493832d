#include "message_box.h"

#include <windows.h>

#include "wide_text.h"

namespace lagrange::win32 {

void ShowMessageBox(const app::Message& message) {
    // With no owner, MB_TASKMODAL disables every top-level window of this
    // thread until the box is closed.
    MessageBoxW(nullptr, Widen(message.text).c_str(), Widen(message.caption).c_str(),
                MB_ICONERROR | MB_OK | MB_TASKMODAL);
}

}  // namespace lagrange::win32
