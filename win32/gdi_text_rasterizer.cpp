/*
 * Renders a UTF-8 string into a TextCell, a width by height grid of ink flags, using GDI: the text
 * is drawn in black on a white 32-bit DIB section in a memory DC, then read back pixel by pixel.
 * The constructor creates one memory DC and one non-antialiased font and keeps the font selected
 * for every Render call. If either could not be created, Render returns an empty TextCell.
 */
#include "gdi_text_rasterizer.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "wide_text.h"

namespace lagrange::win32 {

// A positive height asks GDI for a cell height of kCellHeight pixels. Without antialiasing, every
// pixel comes out plainly black or white.
GdiTextRasterizer::GdiTextRasterizer()
    : dc_(CreateCompatibleDC(nullptr)),
      font_(CreateFontW(kCellHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                        CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, VARIABLE_PITCH | FF_SWISS, kFace)) {
    // The DC's first font is kept so it can be selected back before the font is deleted, because
    // GDI does not delete an object that is still selected.
    if (dc_ != nullptr && font_ != nullptr) originalFont_ = SelectObject(dc_, font_);
}

GdiTextRasterizer::~GdiTextRasterizer() {
    if (originalFont_ != nullptr) SelectObject(dc_, originalFont_);
    if (font_ != nullptr) DeleteObject(font_);
    if (dc_ != nullptr) DeleteDC(dc_);
}

TextCell GdiTextRasterizer::Render(std::string_view text) const {
    if (dc_ == nullptr || font_ == nullptr) return TextCell{};
    const std::wstring wide = Widen(text);
    const int length = static_cast<int>(wide.size());
    SIZE extent{};
    TEXTMETRICW metrics{};
    if (!GetTextExtentPoint32W(dc_, wide.c_str(), length, &extent) || !GetTextMetricsW(dc_, &metrics)) {
        return TextCell{};
    }
    TextCell cell;
    cell.width = extent.cx;
    // The cell is as high as asked for: the font mapper may round ascent and
    // descent down to a pixel less.
    cell.height = std::max<int>(metrics.tmHeight, kCellHeight);
    // An empty string measures 0 wide and so returns an empty cell.
    if (cell.width <= 0 || cell.height <= 0) return TextCell{};

    // A white 32-bit top-down bitmap with the text in black on it.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = cell.width;
    // A negative height makes the DIB top-down, so index y * width + x in `bits` matches the same
    // index in cell.ink, with no row padding at 32 bits.
    info.bmiHeader.biHeight = -cell.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) return TextCell{};
    const HGDIOBJ original = SelectObject(dc_, bitmap);
    const RECT all{0, 0, cell.width, cell.height};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc_, RGB(0, 0, 0));
    SetBkMode(dc_, TRANSPARENT);
    SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    TextOutW(dc_, 0, 0, wide.c_str(), length);
    // GDI may batch drawing calls, so it is flushed before the bitmap's memory is read.
    GdiFlush();

    // Read back: a pixel darker than middle grey is ink.
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    cell.ink.resize(static_cast<std::size_t>(cell.width) * static_cast<std::size_t>(cell.height));
    for (std::size_t i = 0; i < cell.ink.size(); ++i) {
        const std::uint32_t pixel = pixels[i];
        // Averages the three colour bytes: for example, 0x00404040 averages 64 and is ink, and
        // 0x00FFFFFF averages 255 and is not.
        const unsigned grey = ((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF)) / 3;
        cell.ink[i] = grey < 128 ? 1 : 0;
    }
    // The bitmap is selected out before it is deleted, leaving the DC with only its font for the
    // next call.
    SelectObject(dc_, original);
    DeleteObject(bitmap);
    return cell;
}

}  // namespace lagrange::win32
