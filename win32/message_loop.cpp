#include "message_loop.h"

#include <windows.h>

#include "keys.h"

namespace lagrange::win32 {

namespace {

bool Held(int key) {
    return GetKeyState(key) < 0;
}

// Windows names a letter key by the Latin letter of the layout, and on a
// layout without Latin letters (Cyrillic, Greek) by the letter of a US
// keyboard at that place: the virtual key already is app::LetterKey's choice.
app::Key KeyOf(WPARAM virtualKey) {
    switch (virtualKey) {
    case VK_TAB: return app::Key::Tab;
    case VK_RETURN: return app::Key::Enter;
    case VK_SPACE: return app::Key::Space;
    case VK_ESCAPE: return app::Key::Escape;
    case VK_LEFT: return app::Key::Left;
    case VK_RIGHT: return app::Key::Right;
    case VK_UP: return app::Key::Up;
    case VK_DOWN: return app::Key::Down;
    case VK_F6: return app::Key::F6;
    default: break;
    }
    if (virtualKey >= 'A' && virtualKey <= 'Z') return app::LetterKey(static_cast<char32_t>(virtualKey), 0);
    return app::Key::Other;
}

app::KeyPress KeyPressOf(const MSG& message, app::KeyWindow window) {
    return {KeyOf(message.wParam),
            {Held(VK_CONTROL), Held(VK_SHIFT), Held(VK_MENU), Held(VK_LWIN) || Held(VK_RWIN)},
            window};
}

}  // namespace

int RunMessageLoop(ControlPanel& panel) {
    MSG message{};
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(message.wParam);
        if (got == -1) return 1;
        // Every key in the panel or the drawing window goes to the program
        // first; one it takes goes no further.
        if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
            const HWND window = GetAncestor(message.hwnd, GA_ROOT);
            if (window != nullptr && (window == panel.Handle() || window == panel.DrawingHandle())) {
                const app::KeyWindow where = window == panel.Handle() ? app::KeyWindow::Panel : app::KeyWindow::Drawing;
                if (panel.Program().KeyDown(KeyPressOf(message, where))) continue;
            }
        }
        if (IsDialogMessageW(panel.Handle(), &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace lagrange::win32
