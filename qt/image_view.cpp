#include "image_view.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

#include "cursor_frame.h"
#include "image_scale.h"

namespace lagrange::ui {

namespace {

// Far above the rounding error of a logical position (some 1e-13 device
// pixels) and far below the finest step a pointer reports (1/65536).
constexpr double kRoundingSlack = 1e-9;

// The device pixel holding a position `logical` pixels from the view's
// origin. Qt hands positions over in logical pixels, a device pixel divided by
// the display's scale, and multiplying back can fall a rounding error short of
// the whole device pixel the pointer was on; such a shortfall is not counted.
std::int64_t DevicePixelAt(double logical, double ratio) {
    return static_cast<std::int64_t>(std::floor(logical * ratio + kRoundingSlack));
}

QRect ToQRect(const PixelRect& area) {
    return {area.left, area.top, area.Width(), area.Height()};
}

PixelRect ToPixelRect(const QRect& area) {
    return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

}  // namespace

ImageView::ImageView(const PaletteImage& image, QWidget* parent) : QWidget(parent), image_(image) {
    for (const Rgb& colour : image.Palette().colours()) colourTable_.append(qRgb(colour.r, colour.g, colour.b));
    setCursor(Qt::CrossCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The only widget of its window: it has the focus whenever the window is
    // active, and Tab reaches it.
    setFocusPolicy(Qt::StrongFocus);
}

QSize ImageView::SizeFor(QSize image, int scale, double ratio) {
    const auto length = [scale, ratio](int pixels) {
        return static_cast<int>(std::ceil(static_cast<double>(pixels) * scale / ratio - kRoundingSlack));
    };
    return {length(image.width()), length(image.height())};
}

void ImageView::SetScale(int scale) {
    scale_ = std::max(1, scale);
    update();
}

QRect ImageView::DeviceAreaTouched(const QRect& logical) const {
    const double ratio = devicePixelRatioF();
    const int left = static_cast<int>(std::floor(logical.left() * ratio));
    const int top = static_cast<int>(std::floor(logical.top() * ratio));
    const int right = static_cast<int>(std::ceil((logical.right() + 1) * ratio));
    const int bottom = static_cast<int>(std::ceil((logical.bottom() + 1) * ratio));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QRect ImageView::DeviceAreaCovered(const QRect& logical) const {
    const double ratio = devicePixelRatioF();
    const int left = static_cast<int>(std::ceil(logical.left() * ratio - kRoundingSlack));
    const int top = static_cast<int>(std::ceil(logical.top() * ratio - kRoundingSlack));
    const int right = static_cast<int>(std::floor((logical.right() + 1) * ratio + kRoundingSlack));
    const int bottom = static_cast<int>(std::floor((logical.bottom() + 1) * ratio + kRoundingSlack));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QRect ImageView::LogicalAreaOf(const QRect& area) const {
    const QRect device = ToQRect(app::DeviceAreaOf(ToPixelRect(area), scale_));
    if (device.isEmpty()) return {};
    const double ratio = devicePixelRatioF();
    // Every logical pixel that holds a device pixel of the blocks.
    const QRect logical(QPoint(static_cast<int>(std::floor(device.left() / ratio)),
                               static_cast<int>(std::floor(device.top() / ratio))),
                        QPoint(static_cast<int>(std::ceil((device.right() + 1) / ratio)) - 1,
                               static_cast<int>(std::ceil((device.bottom() + 1) / ratio)) - 1));
    return logical & rect();
}

void ImageView::RepaintImageArea(const QRect& area) {
    const QRect widget = LogicalAreaOf(area);
    if (!widget.isEmpty()) repaint(widget);
}

void ImageView::UpdateImageArea(const QRect& area) {
    const QRect widget = LogicalAreaOf(area);
    if (!widget.isEmpty()) update(widget);
}

void ImageView::TakeFocusByKey() {
    focusByKey_ = true;
    window()->raise();
    window()->activateWindow();
    setFocus(Qt::ShortcutFocusReason);
}

void ImageView::paintEvent(QPaintEvent* event) {
    const QRect area = event->rect() & rect();
    if (area.isEmpty()) return;
    QPainter painter(this);
    const QRect imageRect(0, 0, image_.Width(), image_.Height());
    if (devicePixelRatioF() == 1.0 && scale_ == 1 && imageRect.contains(area)) {
        // Wrap the bitmap's memory as it is (rows are four-byte aligned already)
        // and convert only the part that needs painting: a press repaints just
        // its mark.
        QImage picture(image_.Bytes().data(), image_.Width(), image_.Height(), image_.Stride(),
                       QImage::Format_Indexed8);
        picture.setColorTable(colourTable_);
        painter.drawImage(area, picture.copy(area));
    } else {
        PaintBlocks(painter, DeviceAreaTouched(area));
    }
    if (CursorToShow) {
        if (const std::optional<PixelPoint> at = CursorToShow()) PaintCursor(painter, *at);
    }
    // The painter is clipped to the paint region, which need not fill `area`:
    // tell only what really reached the screen, the image pixels whose every
    // device pixel lay in it.
    if (OnPainted) {
        const PixelRect image = ToPixelRect(imageRect);
        for (const QRect& painted : event->region()) {
            const PixelRect device = ToPixelRect(DeviceAreaCovered(painted & area));
            const PixelRect shown = app::ImageAreaCoveredBy(device, scale_, image);
            if (!shown.Empty()) OnPainted(ToQRect(shown));
        }
    }
}

// Builds the device pixels of the area block by block and puts them on the
// screen one to one, so that which image pixel a device pixel shows is decided
// here (app/image_scale.h) and nowhere else.
void ImageView::PaintBlocks(QPainter& painter, const QRect& device) {
    if (device.isEmpty()) return;
    std::vector<int> columns(static_cast<std::size_t>(device.width()));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        columns[i] = app::ImagePixelOf(device.left() + static_cast<int>(i), scale_);
    }
    QImage blocks(device.size(), QImage::Format_RGB32);
    for (int row = 0; row < blocks.height(); ++row) {
        const int y = app::ImagePixelOf(device.top() + row, scale_);
        auto* target = reinterpret_cast<QRgb*>(blocks.scanLine(row));
        if (y < 0 || y >= image_.Height()) {
            std::fill(target, target + blocks.width(), qRgb(255, 255, 255));
            continue;
        }
        const std::uint8_t* source = image_.RowAddress(y);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const int x = columns[i];
            target[i] = x >= 0 && x < image_.Width() ? colourTable_[source[x]] : qRgb(255, 255, 255);
        }
    }
    // Undo the display's scaling: the blocks are already in device pixels.
    // With nothing but a translation left, Qt copies the picture as it is.
    const double ratio = devicePixelRatioF();
    painter.setWorldTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
    painter.drawImage(QPointF(device.left(), device.top()), blocks);
}

// Over the picture, never in it: the bitmap stays as the program drew it.
void ImageView::PaintCursor(QPainter& painter, PixelPoint at) {
    const app::CursorFrame frame = app::CursorFrameAt(at, scale_, image_.Width(), image_.Height());
    painter.save();
    const double ratio = devicePixelRatioF();
    painter.setWorldTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
    const auto fill = [&painter](const auto& strips, const Rgb& colour) {
        for (const PixelRect& strip : strips) {
            if (!strip.Empty()) {
                painter.fillRect(ToQRect(strip), QColor(colour.r, colour.g, colour.b));
            }
        }
    };
    fill(frame.light, app::kCursorLight);
    fill(frame.dark, app::kCursorDark);
    painter.restore();
}

// QWidget's own focus handlers repaint the whole widget; only the cursor's
// frame (if the program shows it) needs painting, and the program asks for it.
void ImageView::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    const bool byKeyboard = focusByKey_ || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                            reason == Qt::ShortcutFocusReason;
    focusByKey_ = false;
    if (OnFocus) OnFocus(true, byKeyboard);
}

void ImageView::focusOutEvent(QFocusEvent* /*event*/) {
    if (OnFocus) OnFocus(false, false);
}

void ImageView::mousePressEvent(QMouseEvent* event) {
    if (!OnMouseDown || image_.Width() <= 0 || image_.Height() <= 0) return;
    // position() is rounded to whole logical pixels: at a display scale of 2
    // that moves a press on the second device pixel of a logical pixel to the
    // next one, and the last device column off the image. The window-relative
    // scene position keeps the fraction.
    const QPointF at = event->scenePosition() - QPointF(mapTo(window(), QPoint(0, 0)));
    const double ratio = devicePixelRatioF();
    const app::ImagePixel pixel = app::PressedPixel(
        DevicePixelAt(at.x(), ratio), DevicePixelAt(at.y(), ratio), scale_, {image_.Width(), image_.Height()},
        {static_cast<int>(std::lround(width() * ratio)), static_cast<int>(std::lround(height() * ratio))});
    OnMouseDown(pixel.x, pixel.y);
}

void ImageView::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void ImageView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    window()->installEventFilter(this);  // once: installing again only moves it to the front
}

// Qt hands a press to the widget under its position rounded to whole logical
// pixels. At a display scale of 2 a press on the view's last device column
// lies at 499.5 and is rounded to 500, beyond the view: the window gets it
// instead and the press would be lost. Such a press is the view's own.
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
