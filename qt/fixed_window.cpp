#include "fixed_window.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "window_fit.h"

namespace lagrange::ui {

namespace {

constexpr char kFittedProperty[] = "lagrangeFittedOnScreen";
constexpr char kAwaitingFrameProperty[] = "lagrangeAwaitingFrame";

// Moves a window whose frame is `frame` just enough into the available area
// of its screen (app::FitIntoArea).
void FitOnScreen(QWidget& window, const QRect& frame) {
    QScreen* screen = QGuiApplication::screenAt(frame.topLeft());
    if (screen == nullptr) screen = window.screen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    const app::Place fitted = app::FitIntoArea({frame.x(), frame.y(), frame.width(), frame.height()},
                                               {area.x(), area.y(), area.width(), area.height()});
    if (QPoint(fitted.left, fitted.top) != frame.topLeft()) window.move(fitted.left, fitted.top);
}

// A window's first Show event comes after its native window exists but before
// it is mapped, so a move made here is where the window appears: it never
// shows at its old place first. The frame the window manager adds is not
// known yet at that point on X11, and the window is fitted by its own size:
// moved to the top edge it gets its title bar (some 20 pixels) above the
// screen, where the window can no longer be dragged. Once the window is on
// the screen its frame is known, and a window fitted without it is fitted
// once more, frame and all.
class ScreenFitter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            FitOnFirstShow(receiver);
        } else if (event->type() == QEvent::Expose && awaiting_ > 0) {
            FitByFrame(receiver);
        }
        return false;
    }

private:
    void FitOnFirstShow(QObject* receiver) {
        auto* window = qobject_cast<QWidget*>(receiver);
        if (window == nullptr || !window->isWindow()) return;
        if (window->windowType() != Qt::Window && window->windowType() != Qt::Tool) return;
        if (window->property(kFittedProperty).toBool()) return;
        window->setProperty(kFittedProperty, true);

        const QRect frame = window->frameGeometry();
        const bool frameKnown = frame != window->geometry();
        FitOnScreen(*window, frame);
        if (!frameKnown) {
            window->setProperty(kAwaitingFrameProperty, true);
            ++awaiting_;
        }
    }

    void FitByFrame(QObject* receiver) {
        auto* handle = qobject_cast<QWindow*>(receiver);
        if (handle == nullptr || !handle->isExposed()) return;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->windowHandle() != handle || !window->property(kAwaitingFrameProperty).toBool()) continue;
            window->setProperty(kAwaitingFrameProperty, false);
            --awaiting_;
            // Still no frame: there is no window manager, and nothing more to fit.
            if (!handle->frameMargins().isNull()) FitOnScreen(*window, handle->frameGeometry());
            return;
        }
    }

    int awaiting_ = 0;  // windows fitted without their frame, not exposed yet
};

}  // namespace

Qt::WindowFlags FixedWindowFlags() {
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
}

void FitWindowOnScreen(QWidget& window) {
    FitOnScreen(window, window.frameGeometry());
}

void KeepWindowsOnScreen() {
    qApp->installEventFilter(new ScreenFitter(qApp));
}

}  // namespace lagrange::ui
