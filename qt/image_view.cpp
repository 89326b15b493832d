#include "image_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

#include "pixel_blocks.h"

namespace lagrange::ui {

namespace {

// The image pixel of a press `logical` pixels along one axis of a view
// `length` pixels long. A press inside the view is on one of its blocks; at an
// odd scale the view can be a device pixel longer than the blocks, and that
// pixel shows the last image pixel. A press beyond the view (it holds the
// mouse while a button is down) keeps its place outside the image.
int ImagePixelAt(double logical, double scale, int length, int count) {
    const int pixel = ImagePixelOfDevicePixel(DevicePixelAt(logical, scale), scale);
    if (logical >= 0 && logical < length) return std::clamp(pixel, 0, count - 1);
    return pixel;
}

// The image pixels of `area` whose every device pixel was painted, given that
// Qt may have missed up to `margin` pixels at each edge; the image's own edges
// are exact.
QRect Narrowed(const QRect& area, int margin, const QRect& image) {
    if (margin == 0 || area.isEmpty()) return area;
    const int left = area.left() > image.left() ? area.left() + margin : area.left();
    const int top = area.top() > image.top() ? area.top() + margin : area.top();
    const int right = area.right() < image.right() ? area.right() - margin : area.right();
    const int bottom = area.bottom() < image.bottom() ? area.bottom() - margin : area.bottom();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

ImageView::ImageView(const PaletteImage& image, QWidget* parent) : QWidget(parent), image_(image) {
    for (const Rgb& colour : image.Palette().colours()) colourTable_.append(qRgb(colour.r, colour.g, colour.b));
    setCursor(Qt::CrossCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int ImageView::EdgeMargin() const {
    const double scale = devicePixelRatioF();
    if (scale >= 1.0 && scale == std::floor(scale)) return 0;
    return std::max(1, static_cast<int>(std::ceil(1.0 / scale)));
}

void ImageView::RepaintImageArea(const QRect& area) {
    const int margin = EdgeMargin();
    const QRect widened = area.adjusted(-margin, -margin, margin, margin) & QRect(0, 0, image_.Width(), image_.Height());
    if (!widened.isEmpty()) repaint(widened);
}

void ImageView::paintEvent(QPaintEvent* event) {
    const QRect imageRect(0, 0, image_.Width(), image_.Height());
    const QRect area = event->rect() & imageRect;
    if (area.isEmpty()) return;
    QPainter painter(this);
    const double scale = devicePixelRatioF();
    if (scale == 1.0) {
        // Wrap the bitmap's memory as it is (rows are four-byte aligned already)
        // and convert only the part that needs painting: a press repaints just
        // its mark.
        QImage picture(image_.Bytes().data(), image_.Width(), image_.Height(), image_.Stride(),
                       QImage::Format_Indexed8);
        picture.setColorTable(colourTable_);
        painter.drawImage(area, picture.copy(area));
    } else {
        PaintScaled(painter, area, scale);
    }
    // The painter is clipped to the paint region, which need not fill `area`:
    // tell only what really reached the screen.
    if (OnPainted) {
        const int margin = EdgeMargin();
        for (const QRect& painted : event->region()) {
            const QRect shown = Narrowed(painted & area, margin, imageRect);
            if (!shown.isEmpty()) OnPainted(shown);
        }
    }
}

// Builds the device pixels of the area block by block and puts them on the
// screen one to one, so that which image pixel a device pixel shows is decided
// here (pixel_blocks.h) and nowhere else.
void ImageView::PaintScaled(QPainter& painter, const QRect& area, double scale) {
    const int margin = EdgeMargin();
    const QRect imageRect(0, 0, image_.Width(), image_.Height());
    const QRect covered = area.adjusted(-margin, -margin, margin, margin) & imageRect;
    // Device pixels of the covered image pixels; at the image's right and
    // bottom edges also any device pixel of the view beyond the last block.
    const auto deviceEnd = [scale](int end, int count) {
        const int blocks = FirstDevicePixel(end, scale);
        return end < count ? blocks : std::max(blocks, static_cast<int>(std::ceil(count * scale)));
    };
    const int left = FirstDevicePixel(covered.left(), scale);
    const int top = FirstDevicePixel(covered.top(), scale);
    const int right = deviceEnd(covered.right() + 1, image_.Width());
    const int bottom = deviceEnd(covered.bottom() + 1, image_.Height());
    if (right <= left || bottom <= top) return;

    std::vector<int> columns(static_cast<std::size_t>(right - left));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        columns[i] = std::min(ImagePixelOfDevicePixel(left + static_cast<int>(i), scale), image_.Width() - 1);
    }
    QImage blocks(right - left, bottom - top, QImage::Format_RGB32);
    for (int row = 0; row < blocks.height(); ++row) {
        const int y = std::min(ImagePixelOfDevicePixel(top + row, scale), image_.Height() - 1);
        const std::uint8_t* source = image_.RowAddress(y);
        auto* target = reinterpret_cast<QRgb*>(blocks.scanLine(row));
        for (std::size_t i = 0; i < columns.size(); ++i) target[i] = colourTable_[source[columns[i]]];
    }
    // Undo the scaling: the blocks are already in device pixels. With nothing
    // but a translation left, Qt copies the picture as it is.
    painter.setWorldTransform(QTransform::fromScale(1.0 / scale, 1.0 / scale));
    painter.drawImage(QPointF(left, top), blocks);
}

void ImageView::mousePressEvent(QMouseEvent* event) {
    if (!OnMouseDown || image_.Width() <= 0 || image_.Height() <= 0) return;
    // position() is rounded to whole logical pixels: at a scale of 2 that moves
    // a press on the second device pixel of a block to the next block, and the
    // last device column off the image. The window-relative scene position
    // keeps the fraction.
    const QPointF at = event->scenePosition() - QPointF(mapTo(window(), QPoint(0, 0)));
    const double scale = devicePixelRatioF();
    OnMouseDown(ImagePixelAt(at.x(), scale, width(), image_.Width()),
                ImagePixelAt(at.y(), scale, height(), image_.Height()));
}

void ImageView::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void ImageView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    window()->installEventFilter(this);  // once: installing again only moves it to the front
}

// Qt hands a press to the widget under its position rounded to whole logical
// pixels. At a scale of 2 a press on the view's last device column lies at
// 499.5 and is rounded to 500, beyond the view: the window gets it instead and
// the press would be lost. Such a press is the view's own.
bool ImageView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window() || watched == this) return false;
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF at = mouse->scenePosition() - QPointF(mapTo(window(), QPoint(0, 0)));
    if (!isVisible() || at.x() < 0 || at.y() < 0 || at.x() >= width() || at.y() >= height()) return false;
    mousePressEvent(mouse);
    return true;
}

}  // namespace lagrange::ui
