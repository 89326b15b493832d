/*
 * Gets a label's cell size from the page, then has the page write ink into a zeroed buffer of
 * width times height.
 */
#include "canvas_text_rasterizer.h"

#include <string>

#include "page_calls.h"

namespace lagrange::web {

TextCell CanvasTextRasterizer::Render(std::string_view text) const {
    const std::string string(text);
    const int size = page_text_size(string.c_str());
    TextCell cell;
    // The page packs width above bit 16 and height below it.
    cell.width = size >> 16;
    cell.height = size & 0xFFFF;
    if (cell.width <= 0 || cell.height <= 0) return TextCell{};
    cell.ink.assign(static_cast<std::size_t>(cell.width) * static_cast<std::size_t>(cell.height), 0);
    page_text_ink(string.c_str(), cell.ink.data(), cell.width, cell.height);
    return cell;
}

}  // namespace lagrange::web
