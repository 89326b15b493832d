/*
 * Builds the drawing window around an ImageView of the drawing's image and wires the view's
 * callbacks to the program: presses, painted areas, focus changes and the cursor to draw.
 * FitImageScale picks a whole-number scale from the device pixel ratio, the screen's available
 * area and the window frame, then sizes the view and window to match. It runs at construction,
 * again when the window moves to another screen, and once more when the real frame first becomes
 * known. Closing and minimising are reported to the program.
 */
#include "draw2d_window.h"

#include <QCloseEvent>
#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <cmath>

#include "fixed_window.h"
#include "image_scale.h"
#include "layout.h"

namespace lagrange::ui {

TDraw2D::TDraw2D(app::Program& program, int width, int height)
    : QWidget(nullptr, FixedWindowFlags()), program_(program), imageSize_(width, height) {
    setWindowTitle(QString::fromUtf8(app::kDrawingFirstTitle.data(),
                                     static_cast<qsizetype>(app::kDrawingFirstTitle.size())));
    // A white background filled by the widget shows wherever the view does not paint.
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
    setAutoFillBackground(true);
    move(app::kDrawingFrame.left, app::kDrawingFrame.top);

    Panel1 = new QFrame(this);
    Image1 = new ImageView(program_.Drawing().Image(), Panel1);
    Image1->OnMouseDown = [this](int x, int y) { program_.Press(x, y); };
    Image1->OnPainted = [this](const QRect& area) {
        // Turns Qt's left, top, width and height into edges: QRect(10, 20, 30, 40) becomes {10,
        // 20, 40, 60}.
        program_.Painted({area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
    };
    Image1->OnFocus = [this](bool focused, bool byKeyboard) { program_.DrawingFocusChanged(focused, byKeyboard); };
    // No cursor while the program hides it; otherwise the program's cursor position.
    Image1->CursorToShow = [this]() -> std::optional<PixelPoint> {
        if (!program_.CursorShown()) return std::nullopt;
        return program_.CursorAt();
    };
    // Access is a child of Image1, so it is destroyed together with the view.
    Access = new DrawingAccessible(*Image1);
    // The first fit usually runs before any native window exists, so FrameExtra falls back to the
    // style's estimate.
    FitImageScale();
}

void TDraw2D::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs once, and only after a native window exists, because both the filter and the signal
    // belong to that QWindow.
    if (watching_ || windowHandle() == nullptr) return;
    // From the first show on, the window's screen (a move to another monitor)
    // and its frame (known once it is on the screen) can change the scale.
    watching_ = true;
    windowHandle()->installEventFilter(this);
    connect(windowHandle(), &QWindow::screenChanged, this, [this] {
        // A new screen can bring another pixel ratio and area. The window is moved back onto the
        // screen only when its size changed.
        if (FitImageScale()) FitWindowOnScreen(*this);
    });
}

QSize TDraw2D::FrameExtra() const {
    const QWindow* handle = windowHandle();
    // Null margins mean the window manager has not framed the window yet.
    if (handle != nullptr && !handle->frameMargins().isNull()) {
        const QMargins margins = handle->frameMargins();
        return {margins.left() + margins.right(), margins.top() + margins.bottom()};
    }
    // Before the window manager has framed the window: a title bar and
    // borders as the style draws them.
    const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    // Borders on both sides and a title only at the top: border 4 and title 20 give 8 by 28.
    return {2 * border, title + 2 * border};
}

bool TDraw2D::FitImageScale() {
    const double ratio = devicePixelRatioF();
    const QScreen* shownOn = screen();
    const QRect area = shownOn != nullptr ? shownOn->availableGeometry() : QRect(0, 0, 0, 0);
    const QSize frame = FrameExtra();
    // Logical sizes become device pixels, rounded: at ratio 1.5 an area 1366 wide becomes 2049.
    const auto device = [ratio](int logical) { return static_cast<int>(std::lround(logical * ratio)); };
    const int scale = app::ImageScale({ratio,
                                       {imageSize_.width(), imageSize_.height()},
                                       {device(area.width()), device(area.height())},
                                       {device(frame.width()), device(frame.height())}});
    const QSize size = ImageView::SizeFor(imageSize_, scale, ratio);
    // Leaves the geometry alone when the scale and both sizes already match, so a repeated fit
    // changes nothing and returns false.
    if (scale == Image1->Scale() && size == this->size() && Image1->size() == size) return false;
    Image1->SetScale(scale);
    Panel1->setGeometry(0, 0, size.width(), size.height());
    Image1->setGeometry(0, 0, size.width(), size.height());
    // A fixed size keeps the user from resizing the window away from its whole-pixel scale.
    setFixedSize(size);
    return true;
}

bool TDraw2D::eventFilter(QObject* watched, QEvent* event) {
    // The frame becomes known once the window is on the screen: the scale may
    // have to come down for the whole window to fit.
    if (watched == windowHandle() && event->type() == QEvent::Expose && !frameKnown_ &&
        !windowHandle()->frameMargins().isNull()) {
        // Set before fitting, so only the first Expose with a known frame refits.
        frameKnown_ = true;
        if (FitImageScale()) FitWindowOnScreen(*this);
    }
    // The Expose always goes on to the window itself.
    return false;
}

void TDraw2D::closeEvent(QCloseEvent* event) {
    event->accept();
    program_.DrawingWindowClosed();
}

void TDraw2D::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Reports every state change, so the program hears of restoring as well as minimising.
    if (event->type() == QEvent::WindowStateChange) program_.DrawingMinimised(isMinimized());
}

}  // namespace lagrange::ui
