/*
 * Turns a UTF-8 string into a one-bit ink mask. The string is drawn in black on a white picture as
 * wide as its advance and as tall as the font's line height, and each darker pixel counts as ink.
 */
#include "qt_text_rasterizer.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

namespace lagrange::ui {

QFont QtTextRasterizer::LabelFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QtTextRasterizer::QtTextRasterizer() : font_(LabelFont()) {}

TextCell QtTextRasterizer::Render(std::string_view text) const {
    const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QFontMetrics metrics(font_);
    TextCell cell;
    cell.width = metrics.horizontalAdvance(string);
    cell.height = metrics.height();
    // Empty text has no advance and gives an empty cell.
    if (cell.width <= 0 || cell.height <= 0) return TextCell{};
    QImage picture(cell.width, cell.height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font_);
        painter.setPen(Qt::black);
        // The baseline at the ascent puts the tallest glyphs at row 0.
        painter.drawText(0, metrics.ascent(), string);
    }
    cell.ink.resize(static_cast<std::size_t>(cell.width) * static_cast<std::size_t>(cell.height));
    for (int y = 0; y < cell.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < cell.width; ++x) {
            // The mask is stored row by row, at y * width + x.
            cell.ink[static_cast<std::size_t>(y) * cell.width + x] = qGray(line[x]) < 128 ? 1 : 0;
        }
    }
    return cell;
}

}  // namespace lagrange::ui
