#pragma once

#include <string>
#include <string_view>

namespace lagrange::win32 {

// The program's texts are UTF-8; the Windows API takes UTF-16.
std::wstring Widen(std::string_view utf8);

}  // namespace lagrange::win32
