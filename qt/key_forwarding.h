#pragma once

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "keys.h"
#include "program.h"

namespace lagrange::ui {

// The keys of Qt's key events, as the program knows them (app/keys.h).
app::KeyPress KeyPressOf(const QKeyEvent& event, app::KeyWindow window);

// Hands every key pressed in the panel or the drawing window to the program
// before Qt's widgets see it; a key the program takes goes no further. Keys in
// other windows (a message box) are not the program's. It watches the whole
// application and belongs to the panel.
class KeyForwarder : public QObject {
public:
    KeyForwarder(app::Program& program, QWidget& panel, QWidget* drawing);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    app::Program& program_;
    QPointer<QWidget> panel_;
    QPointer<QWidget> drawing_;
};

}  // namespace lagrange::ui
