#include "fixed_window.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace lagrange::ui {

namespace {

constexpr char kFittedProperty[] = "lagrangeFittedOnScreen";

int FitSpan(int start, int length, int areaStart, int areaLength) {
    const int overhang = start + length - (areaStart + areaLength);
    if (overhang > 0) start -= overhang;
    return std::max(start, areaStart);
}

// A window's first Show event comes after its native window exists but before
// it is mapped, so a move made here is where the window appears: it never
// shows at its old place first. The frame the window manager adds is not known
// yet at that point; the windows are fitted by their own size.
class ScreenFitter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* window = qobject_cast<QWidget*>(receiver);
        if (window == nullptr || !window->isWindow() || window->windowType() != Qt::Window) return false;
        if (window->property(kFittedProperty).toBool()) return false;
        window->setProperty(kFittedProperty, true);

        const QRect frame = window->frameGeometry();
        QScreen* screen = QGuiApplication::screenAt(frame.topLeft());
        if (screen == nullptr) screen = window->screen();
        if (screen == nullptr) return false;
        const QPoint fitted = FitIntoArea(frame, screen->availableGeometry());
        if (fitted != frame.topLeft()) window->move(fitted);
        return false;
    }
};

}  // namespace

Qt::WindowFlags FixedWindowFlags() {
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
}

QPoint FitIntoArea(const QRect& frame, const QRect& area) {
    return {FitSpan(frame.x(), frame.width(), area.x(), area.width()),
            FitSpan(frame.y(), frame.height(), area.y(), area.height())};
}

void KeepWindowsOnScreen() {
    qApp->installEventFilter(new ScreenFitter(qApp));
}

}  // namespace lagrange::ui
