// When a window of the program cannot be made at start-up, the program ends
// with the reason, leaving no window behind that still refers to it. Making
// windows takes a display: the end-to-end test runs these under Wine on its
// Xvfb server (scenario "failures").
#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>

#include "control_panel.h"

namespace lagrange::win32 {
namespace {

constexpr wchar_t kDrawingClass[] = L"LagrangeInterpolationDrawing";
constexpr wchar_t kPanelClass[] = L"LagrangeInterpolationControlPanel";

// A window class under the drawing window's name that refuses every window.
LRESULT CALLBACK Refuse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) return FALSE;
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(StartUpFailure, NoDrawingWindowLeavesNoPanelBehind) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // Windows can be made here at all.
    const HWND plain = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, instance, nullptr);
    ASSERT_NE(plain, nullptr) << "no window can be made in this test";
    DestroyWindow(plain);

    WNDCLASSEXW refusing{};
    refusing.cbSize = sizeof refusing;
    refusing.lpfnWndProc = &Refuse;
    refusing.hInstance = instance;
    refusing.lpszClassName = kDrawingClass;
    ASSERT_NE(RegisterClassExW(&refusing), 0);

    try {
        ControlPanel panel;
        ADD_FAILURE() << "the panel was made without a drawing window";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), "The drawing window could not be created.");
    }
    // The panel went with the failure: nothing is left that a message loop
    // (the message box telling the failure) could send a message to.
    EXPECT_EQ(FindWindowW(kPanelClass, nullptr), nullptr);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);

    UnregisterClassW(kDrawingClass, instance);
}

}  // namespace
}  // namespace lagrange::win32
