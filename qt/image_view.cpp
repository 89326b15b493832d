#include "image_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace lagrange::ui {

ImageView::ImageView(const PaletteImage& image, QWidget* parent) : QWidget(parent), image_(image) {
    for (const Rgb& colour : image.Palette().colours()) colourTable_.append(qRgb(colour.r, colour.g, colour.b));
    setCursor(Qt::CrossCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImageView::paintEvent(QPaintEvent* event) {
    const QRect area = event->rect() & QRect(0, 0, image_.Width(), image_.Height());
    if (area.isEmpty()) return;
    // Wrap the bitmap's memory as it is (rows are four-byte aligned already) and
    // convert only the part that needs painting: a press repaints just its mark.
    QImage picture(image_.Bytes().data(), image_.Width(), image_.Height(), image_.Stride(),
                   QImage::Format_Indexed8);
    picture.setColorTable(colourTable_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(area, picture.copy(area));
    // The painter is clipped to the paint region, which need not fill `area`:
    // tell only what really reached the screen.
    if (OnPainted) {
        for (const QRect& painted : event->region()) OnPainted(painted & area);
    }
}

void ImageView::mousePressEvent(QMouseEvent* event) {
    if (!OnMouseDown) return;
    const QPointF at = event->position();
    OnMouseDown(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
}

void ImageView::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

}  // namespace lagrange::ui
