// Reads the program's windows from inside Wine, as Windows itself sees them,
// for the end-to-end test: places, texts, the focus, message boxes.
//
//     e2e_window_probe window TITLE   the visible top-level window titled TITLE:
//                                     "frame L T R B", "client W H", "dpi D",
//                                     then "child CLASS L T W H STYLE TEXT" for
//                                     each child in tab order (client pixels)
//     e2e_window_probe focus TITLE    "focus TEXT": the text of the control with
//                                     the keyboard focus in that window's thread
//     e2e_window_probe box CAPTION    the visible message box captioned CAPTION:
//                                     "owner none|TITLE", "frame L T R B",
//                                     "monitor L T R B" (its work area), then
//                                     "text TEXT", "icon" and "button TEXT L T R B"
//                                     (screen pixels) for its controls
//     e2e_window_probe accessible TITLE
//                                     the window's client object as a screen
//                                     reader gets it (AccessibleObjectFromWindow):
//                                     "role R", then "name TEXT", "description
//                                     TEXT" and "value TEXT"
//
// Exits with 1 and prints nothing when there is no such window.
#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <string>

namespace {

std::string Narrow(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr, nullptr);
    return text;
}

std::wstring Widen(const char* text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), size);
    wide.resize(static_cast<std::size_t>(size > 0 ? size - 1 : 0));
    return wide;
}

std::string TextOf(HWND window) {
    wchar_t text[512] = L"";
    // WM_GETTEXT reaches into the other process; GetWindowTextW would not.
    SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, nullptr);
    return Narrow(text);
}

std::string ClassOf(HWND window) {
    wchar_t name[256] = L"";
    GetClassNameW(window, name, 256);
    return Narrow(name);
}

struct Search {
    std::wstring title;
    const wchar_t* className;
    HWND found;
};

HWND FindVisible(const std::wstring& title, const wchar_t* className) {
    Search search{title, className, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t text[512] = L"";
            GetWindowTextW(window, text, 512);
            wchar_t name[256] = L"";
            GetClassNameW(window, name, 256);
            if (IsWindowVisible(window) && s->title == text && (s->className == nullptr || s->className == std::wstring(name))) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void PrintRect(const char* name, const RECT& r) {
    std::printf("%s %ld %ld %ld %ld\n", name, r.left, r.top, r.right, r.bottom);
}

int DescribeWindow(HWND window) {
    RECT frame;
    RECT client;
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    PrintRect("frame", frame);
    std::printf("client %ld %ld\n", client.right, client.bottom);
    std::printf("dpi %u\n", GetDpiForWindow(window));
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        std::printf("child %s %ld %ld %ld %ld %s%s %s\n", ClassOf(child).c_str(), r.left, r.top, r.right - r.left,
                    r.bottom - r.top, (style & WS_TABSTOP) ? "tabstop" : "-", (style & WS_VISIBLE) ? ",visible" : "",
                    TextOf(child).c_str());
    }
    return 0;
}

int DescribeFocus(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return 1;
    std::printf("focus %s\n", info.hwndFocus != nullptr ? TextOf(info.hwndFocus).c_str() : "");
    std::printf("active %s\n", info.hwndActive != nullptr ? TextOf(info.hwndActive).c_str() : "");
    return 0;
}

int DescribeBox(HWND box) {
    const HWND owner = GetWindow(box, GW_OWNER);
    if (owner == nullptr) {
        std::printf("owner none\n");
    } else {
        std::printf("owner %s\n", TextOf(owner).c_str());
    }
    RECT frame;
    GetWindowRect(box, &frame);
    PrintRect("frame", frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTOPRIMARY), &monitor);
    PrintRect("monitor", monitor.rcWork);
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) continue;
        const std::string kind = ClassOf(child);
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        RECT r;
        GetWindowRect(child, &r);
        if (_wcsicmp(Widen(kind.c_str()).c_str(), L"Static") == 0) {
            if ((style & SS_TYPEMASK) == SS_ICON) {
                std::printf("icon\n");
            } else if (!TextOf(child).empty()) {
                std::printf("text %s\n", TextOf(child).c_str());
            }
        } else if (_wcsicmp(Widen(kind.c_str()).c_str(), L"Button") == 0) {
            std::printf("button %s %ld %ld %ld %ld\n", TextOf(child).c_str(), r.left, r.top, r.right, r.bottom);
        }
    }
    return 0;
}

std::string Narrow(BSTR text) {
    if (text == nullptr) return {};
    std::string narrow = Narrow(std::wstring(text, SysStringLen(text)));
    SysFreeString(text);
    return narrow;
}

int DescribeAccessible(HWND window) {
    IAccessible* object = nullptr;
    const HRESULT got = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                   reinterpret_cast<void**>(&object));
    if (FAILED(got) || object == nullptr) {
        std::printf("no accessible object: 0x%08lx\n", static_cast<unsigned long>(got));
        return 3;
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role;
    VariantInit(&role);
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4) std::printf("role %ld\n", role.lVal);
    BSTR text = nullptr;
    if (object->get_accName(self, &text) == S_OK) std::printf("name %s\n", Narrow(text).c_str());
    text = nullptr;
    if (object->get_accDescription(self, &text) == S_OK) std::printf("description %s\n", Narrow(text).c_str());
    text = nullptr;
    if (object->get_accValue(self, &text) == S_OK) std::printf("value %s\n", Narrow(text).c_str());
    object->Release();
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: e2e_window_probe window|focus|box|accessible TITLE\n");
        return 2;
    }
    // Coordinates as the device has them, whatever the screen's scale.
    SetProcessDPIAware();
    const std::string what = argv[1];
    const std::wstring title = Widen(argv[2]);
    const HWND window = FindVisible(title, what == "box" ? L"#32770" : nullptr);
    if (window == nullptr) return 1;
    if (what == "window") return DescribeWindow(window);
    if (what == "focus") return DescribeFocus(window);
    if (what == "box") return DescribeBox(window);
    if (what == "accessible") {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        const int code = DescribeAccessible(window);
        CoUninitialize();
        return code;
    }
    std::fprintf(stderr, "e2e_window_probe: unknown request %s\n", what.c_str());
    return 2;
}
