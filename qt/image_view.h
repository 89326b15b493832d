#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>

#include "palette_image.h"

namespace lagrange::ui {

// Shows a palette image at one image pixel per logical pixel. On a scaled
// display every image pixel becomes a sharp block of device pixels (see
// pixel_blocks.h), never smoothed, and a press anywhere on a block reports the
// image pixel the block shows.
class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(const PaletteImage& image, QWidget* parent = nullptr);

    // Called for every mouse press on the image, whatever the button; the second
    // press of a double click counts as a press of its own.
    std::function<void(int x, int y)> OnMouseDown;
    // Called after a paint with each part of the image it put on the screen.
    std::function<void(const QRect& area)> OnPainted;

    // Repaints this part of the image now, every device pixel of it.
    void RepaintImageArea(const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // At a fractional scale Qt rounds a logical area to device pixels on its
    // own terms, which can leave out the edge of a block or take in part of
    // the next one: areas are widened by this many pixels before a repaint,
    // and narrowed by as many before being reported as shown. None at an
    // integer scale.
    int EdgeMargin() const;
    void PaintScaled(QPainter& painter, const QRect& area, double scale);

    const PaletteImage& image_;
    QList<QRgb> colourTable_;
};

}  // namespace lagrange::ui
