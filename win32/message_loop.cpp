#include "message_loop.h"

#include <windows.h>

namespace lagrange::win32 {

namespace {

bool Held(int key) {
    return GetKeyState(key) < 0;
}

bool IsQuitKey(const MSG& message) {
    return message.message == WM_KEYDOWN && message.wParam == 'Q' && Held(VK_CONTROL) && !Held(VK_SHIFT) &&
           !Held(VK_MENU);
}

}  // namespace

int RunMessageLoop(ControlPanel& panel) {
    MSG message{};
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(message.wParam);
        if (got == -1) return 1;
        if (IsQuitKey(message)) {
            const HWND window = GetAncestor(message.hwnd, GA_ROOT);
            if (window == panel.Handle() || window == panel.DrawingHandle()) {
                panel.Program().Click(app::Button::Exit);
                continue;
            }
        }
        if (IsDialogMessageW(panel.Handle(), &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace lagrange::win32
