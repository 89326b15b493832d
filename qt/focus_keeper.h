#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace lagrange::ui {

// Keeps a window's keyboard focus across hiding and minimising. When the window
// goes away, the child that has its focus is noted; when it comes back and
// when it is next activated, that child gets the focus again. Left to itself
// the focus may land on another child after a window is shown again, and a key
// typed then would press a button the user did not aim at.
//
// It watches the window as an event filter and belongs to it.
class FocusKeeper : public QObject {
public:
    explicit FocusKeeper(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Note();
    void GiveBack();

    QWidget* window_;
    QPointer<QWidget> kept_;
    bool owed_ = false;  // noted on going away, not yet given back to the active window
};

}  // namespace lagrange::ui
