// Lagrange Interpolation for Windows: the control panel and the drawing window
// on the plain Win32 API.
#include <windows.h>

#include <objbase.h>

#include <exception>

#include "control_panel.h"
#include "layout.h"
#include "message_loop.h"
#include "wide_text.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // COM, in this thread: the drawing's accessible object is handed to screen
    // readers through it.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    struct ComUser {
        bool initialised;
        ~ComUser() {
            if (initialised) CoUninitialize();
        }
    } comUser{SUCCEEDED(com)};
    try {
        lagrange::win32::ControlPanel panel;
        return lagrange::win32::RunMessageLoop(panel);
    } catch (const std::exception& failure) {
        // Only the windows themselves failing to open gets here.
        MessageBoxW(nullptr, lagrange::win32::Widen(failure.what()).c_str(),
                    lagrange::win32::Widen(lagrange::app::kApplicationTitle).c_str(), MB_ICONERROR | MB_OK);
        return 1;
    }
}
