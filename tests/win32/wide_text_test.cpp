// The program's UTF-8 texts as the Windows API takes them.
#include <gtest/gtest.h>

#include "wide_text.h"

namespace lagrange::win32 {
namespace {

TEST(Widen, TurnsUtf8IntoUtf16) {
    EXPECT_EQ(Widen(""), L"");
    EXPECT_EQ(Widen("Control Panel"), L"Control Panel");
    EXPECT_EQ(Widen("x \xe2\x88\x92" "5 \xc2\xb7 10"), L"x \u2212" L"5 \u00b7 10");
}

}  // namespace
}  // namespace lagrange::win32
