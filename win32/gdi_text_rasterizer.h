#pragma once

#include <windows.h>

#include "text_rasterizer.h"

namespace lagrange::win32 {

// Renders the axis labels with a GDI font, without anti-aliasing, so every
// pixel of a label is either ink or background: no blended palette colours.
// The font's size is in image pixels, whatever the screen's scale.
class GdiTextRasterizer : public TextRasterizer {
public:
    // The labels' font: Tahoma (every Windows 10 and 11 has it, and Wine its
    // own), in cells 11 pixels high.
    static constexpr const wchar_t* kFace = L"Tahoma";
    static constexpr int kCellHeight = 11;

    GdiTextRasterizer();
    ~GdiTextRasterizer() override;
    GdiTextRasterizer(const GdiTextRasterizer&) = delete;
    GdiTextRasterizer& operator=(const GdiTextRasterizer&) = delete;

    TextCell Render(std::string_view text) const override;

private:
    HDC dc_ = nullptr;
    HFONT font_ = nullptr;
    HGDIOBJ originalFont_ = nullptr;
};

}  // namespace lagrange::win32
