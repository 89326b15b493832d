#include "tool_window.h"

#include <QEvent>
#include <QPointer>
#include <QWindow>

namespace lagrange::ui {

namespace {

// A window manager minimises a tool window along with its owner. Shown again
// in that state (when the owner comes back), the tool window would be mapped
// minimised, and the window manager minimises its owner with it once more:
// the owner could not be restored at all. Unless the owner itself is
// minimised, the tool window comes back in its normal state.
class ShowsNormalWithOwner : public QObject {
public:
    ShowsNormalWithOwner(QWidget& tool, QWidget& owner) : QObject(&tool), tool_(tool), owner_(&owner) {
        tool.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &tool_ && event->type() == QEvent::Show && tool_.isMinimized() && owner_ != nullptr &&
            !owner_->isMinimized()) {
            tool_.setWindowState(tool_.windowState() & ~Qt::WindowMinimized);
        }
        return false;
    }

private:
    QWidget& tool_;
    QPointer<QWidget> owner_;
};

}  // namespace

void MakeToolWindowOf(QWidget& tool, QWidget& owner) {
    // A tool window, not a child widget of `owner`: each keeps its own lifetime,
    // and closing or hiding one leaves the other alone. On X11 only a tool (or
    // dialog) window passes its owner on to the window manager.
    tool.setWindowFlags((tool.windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
    tool.winId();
    owner.winId();
    tool.windowHandle()->setTransientParent(owner.windowHandle());
    new ShowsNormalWithOwner(tool, owner);
}

}  // namespace lagrange::ui
