#include "focus_keeper.h"

#include <QEvent>

namespace lagrange::ui {

FocusKeeper::FocusKeeper(QWidget* window) : QObject(window), window_(window) {
    window_->installEventFilter(this);
}

bool FocusKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    switch (event->type()) {
        case QEvent::Hide:
            Note();
            break;
        case QEvent::WindowStateChange:
            if (window_->isMinimized()) {
                Note();
            } else {
                GiveBack();
            }
            break;
        case QEvent::Show:
        case QEvent::WindowActivate:
            // The platform may activate the window before it is shown again;
            // Qt then finds the focused child hidden and focuses another one.
            // Whichever comes last sets the focus right.
            GiveBack();
            break;
        default:
            break;
    }
    return false;
}

void FocusKeeper::Note() {
    // Only the first notice counts: hiding a minimised window must not note
    // whatever the focus became in between.
    if (owed_) return;
    kept_ = window_->focusWidget();
    owed_ = kept_ != nullptr;
}

void FocusKeeper::GiveBack() {
    if (!owed_ || window_->isMinimized() || !window_->isVisible()) return;
    if (kept_ == nullptr || !kept_->isVisible() || !kept_->isEnabled()) {
        owed_ = false;  // that child is gone: leave the focus to Qt
        return;
    }
    kept_->setFocus(Qt::ActiveWindowFocusReason);
    // Once the window is active with the child focused, the user's own focus
    // changes count from here on.
    if (window_->isActiveWindow()) owed_ = false;
}

}  // namespace lagrange::ui
