#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>
#include <optional>

#include "geometry.h"
#include "palette_image.h"

namespace lagrange::ui {

// Shows a palette image with every image pixel a sharp block of `Scale()` x
// `Scale()` device pixels (app/image_scale.h decides how many), never
// smoothed, whatever the display's own scale; a press anywhere on a block
// reports the image pixel the block shows.
//
// The view is sized in logical pixels, as every widget is: at a fractional
// display scale it can be a device pixel larger than its blocks, and that
// pixel is painted white.
class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(const PaletteImage& image, QWidget* parent = nullptr);

    // Called for every mouse press on the image, whatever the button; the second
    // press of a double click counts as a press of its own.
    std::function<void(int x, int y)> OnMouseDown;
    // Called after a paint with each part of the image it put on the screen.
    std::function<void(const QRect& area)> OnPainted;
    // Called when the view gets or loses the keyboard focus; `byKeyboard`
    // when a key brought it (Tab, F6) rather than a click or the window's
    // activation.
    std::function<void(bool focused, bool byKeyboard)> OnFocus;
    // The image pixel whose keyboard cursor to paint over the picture, if any.
    std::function<std::optional<PixelPoint>()> CursorToShow;

    // Device pixels per image pixel, from now on.
    void SetScale(int scale);
    int Scale() const { return scale_; }
    // The size in logical pixels of a view of `image` pixels at this scale on
    // a display of this ratio of device to logical pixels.
    static QSize SizeFor(QSize image, int scale, double ratio);

    // Repaints this part of the image now, every device pixel of it.
    void RepaintImageArea(const QRect& area);
    // The same with the next paint.
    void UpdateImageArea(const QRect& area);
    // Brings the keyboard focus here from the other window, as a key does
    // (F6): the window is activated and the focus counts as the keyboard's.
    void TakeFocusByKey();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The device pixels of the view, from its top-left corner, that a logical
    // area touches at all, and those it covers whole.
    QRect DeviceAreaTouched(const QRect& logical) const;
    QRect DeviceAreaCovered(const QRect& logical) const;
    void PaintBlocks(QPainter& painter, const QRect& device);
    // The logical area holding every device pixel of these image pixels.
    QRect LogicalAreaOf(const QRect& area) const;
    // Paints the keyboard cursor's frame over the picture, in device pixels.
    void PaintCursor(QPainter& painter, PixelPoint at);

    const PaletteImage& image_;
    QList<QRgb> colourTable_;
    int scale_ = 1;
    // A key asked for the focus, which arrives once the window is active.
    bool focusByKey_ = false;
};

}  // namespace lagrange::ui
