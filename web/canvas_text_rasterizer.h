#pragma once

#include "text_rasterizer.h"

namespace lagrange::web {

// The axis labels in the browser's own sans-serif at 11 pixels, drawn on a
// canvas by the page and read back as ink wherever a pixel is darker than
// half grey: every label pixel is ink or background, never a blend.
class CanvasTextRasterizer : public TextRasterizer {
public:
    TextCell Render(std::string_view text) const override;
};

}  // namespace lagrange::web
