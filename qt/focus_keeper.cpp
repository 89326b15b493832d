#include "focus_keeper.h"

#include <QEvent>
#include <utility>

namespace lagrange::ui {

FocusKeeper::FocusKeeper(QWidget* panel, std::function<QPushButton*(app::Button)> buttonFor)
    : QObject(panel), panel_(panel), buttonFor_(std::move(buttonFor)) {
    panel_->installEventFilter(this);
}

bool FocusKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched != panel_) return false;
    switch (event->type()) {
        case QEvent::Hide:
            Note();
            break;
        case QEvent::WindowStateChange:
            if (panel_->isMinimized()) {
                Note();
            } else {
                GiveBack();
            }
            break;
        case QEvent::Show:
        case QEvent::WindowActivate:
            // The platform may activate the window before it is shown again;
            // Qt then finds the focused button hidden and focuses another one.
            // Whichever comes last sets the focus right.
            GiveBack();
            break;
        default:
            break;
    }
    return false;
}

std::optional<app::Button> FocusKeeper::ButtonOf(const QWidget* widget) const {
    for (const app::ButtonLayout& layout : app::kButtons) {
        if (widget != nullptr && buttonFor_(layout.button) == widget) return layout.button;
    }
    return std::nullopt;
}

void FocusKeeper::Note() {
    memory_.Left(ButtonOf(panel_->focusWidget()));
}

void FocusKeeper::GiveBack() {
    const std::optional<app::Button> owed = memory_.Owed();
    if (!owed || panel_->isMinimized() || !panel_->isVisible()) return;
    QPushButton* button = buttonFor_(*owed);
    if (button == nullptr || !button->isVisible() || !button->isEnabled()) {
        memory_.GivenBack();  // that button is gone: leave the focus to Qt
        return;
    }
    button->setFocus(Qt::ActiveWindowFocusReason);
    // Once the panel is active with the button focused, the user's own focus
    // changes count from here on.
    if (panel_->isActiveWindow()) memory_.GivenBack();
}

}  // namespace lagrange::ui
