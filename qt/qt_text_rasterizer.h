#pragma once

#include <QFont>

#include "text_rasterizer.h"

namespace lagrange::ui {

// Renders canvas text with a real font, without anti-aliasing, so every pixel
// of a label is either ink or background: no blended palette colours.
class QtTextRasterizer : public TextRasterizer {
public:
    QtTextRasterizer();
    TextCell Render(std::string_view text) const override;

    // The small sans-serif font of the axis labels.
    static QFont LabelFont();

private:
    QFont font_;
};

}  // namespace lagrange::ui
