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
            GiveBack();
            break;
        case QEvent::WindowActivate:
            // The platform's activation hands the focus to whichever child it
            // thinks right: set ours once more, then leave the focus alone.
            GiveBack();
            owed_ = false;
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
    if (!owed_ || kept_ == nullptr || !window_->isVisible() || window_->isMinimized()) return;
    if (!kept_->isVisible() || !kept_->isEnabled()) return;
    kept_->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace lagrange::ui
