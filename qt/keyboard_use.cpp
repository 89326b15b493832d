#include "keyboard_use.h"

#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

#include "control_panel.h"
#include "fault_guard.h"

namespace lagrange::ui {

void AddKeyboardUse(TControl_Panel& panel) {
    // Outside a dialog a push button ignores Enter unless it is an auto-default
    // button; the captions keep no mnemonic.
    for (QPushButton* button : {panel.Button1, panel.Button2, panel.Button3}) button->setAutoDefault(true);

    // One shortcut for each window: a shortcut of a hidden window does not fire,
    // and the panel may have been closed.
    QWidget* windows[] = {&panel, panel.Draw2D.get()};
    for (QWidget* window : windows) {
        if (window == nullptr) continue;
        auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), window);
        QObject::connect(quit, &QShortcut::activated, &panel, Guarded([&panel] { panel.Finish(); }));
    }

    if (panel.Draw2D != nullptr) {
        ImageView* drawing = panel.Draw2D->Image1;
        drawing->setAccessibleName(QStringLiteral("Interpolation drawing"));
        drawing->setAccessibleDescription(
            QStringLiteral("x from -5 to 5 and y from -6 to 6. Every mouse press adds a point; Draw on the "
                           "control panel draws the polynomial through the points, Clear starts again."));
    }
}

}  // namespace lagrange::ui
