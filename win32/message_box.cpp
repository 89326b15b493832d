#include "message_box.h"

#include <vector>

#include "wide_text.h"

namespace lagrange::win32 {

namespace {

// The shown and enabled top-level windows of this thread besides `owner`.
std::vector<HWND> OtherEnabledWindows(HWND owner) {
    struct Search {
        HWND owner;
        std::vector<HWND> found;
    } search{owner, {}};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (window != s->owner && IsWindowVisible(window) && IsWindowEnabled(window)) s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

void ShowMessageBox(HWND owner, const app::Message& message) {
    // The box disables its owner itself; the program's other windows wait too
    // (what MB_TASKMODAL does, but only for a box without an owner).
    const std::vector<HWND> others = OtherEnabledWindows(owner);
    for (const HWND window : others) EnableWindow(window, FALSE);
    MessageBoxW(owner, Widen(message.text).c_str(), Widen(message.caption).c_str(),
                MB_ICONERROR | MB_OK | MB_APPLMODAL);
    for (const HWND window : others) {
        if (IsWindow(window)) EnableWindow(window, TRUE);
    }
}

}  // namespace lagrange::win32
