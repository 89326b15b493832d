#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "palette_image.h"

namespace lagrange::ui {

// Shows a palette image at one image pixel per logical pixel. On a scaled
// display the picture is enlarged with nearest-neighbour, never smoothed, and a
// press reports the image pixel under the pointer.
class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(const PaletteImage& image, QWidget* parent = nullptr);

    // Called for every mouse press on the image, whatever the button; the second
    // press of a double click counts as a press of its own.
    std::function<void(int x, int y)> OnMouseDown;
    // Called after a paint with each part of the image it put on the screen.
    std::function<void(const QRect& area)> OnPainted;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    const PaletteImage& image_;
    QList<QRgb> colourTable_;
};

}  // namespace lagrange::ui
