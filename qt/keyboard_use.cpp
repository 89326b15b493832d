#include "keyboard_use.h"

#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

#include "control_panel.h"
#include "layout.h"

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
        QObject::connect(quit, &QShortcut::activated, &panel, [&panel] { panel.Program().Click(app::Button::Exit); });
    }

    if (panel.Draw2D != nullptr) {
        ImageView* drawing = panel.Draw2D->Image1;
        drawing->setAccessibleName(QString::fromUtf8(app::kDrawingName.data(),
                                                     static_cast<qsizetype>(app::kDrawingName.size())));
        drawing->setAccessibleDescription(QString::fromUtf8(
            app::kDrawingDescription.data(), static_cast<qsizetype>(app::kDrawingDescription.size())));
    }
}

}  // namespace lagrange::ui
