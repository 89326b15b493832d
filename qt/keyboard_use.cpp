#include "keyboard_use.h"

#include <QPushButton>
#include <string>

#include "control_panel.h"
#include "key_forwarding.h"
#include "layout.h"

namespace lagrange::ui {

void AddKeyboardUse(TControl_Panel& panel) {
    // Outside a dialog a push button ignores Enter unless it is an auto-default
    // button; the captions keep no mnemonic.
    for (QPushButton* button : {panel.Button1, panel.Button2, panel.Button3}) button->setAutoDefault(true);

    // The program's own keys from either window: Ctrl+Q, F6, and on the
    // drawing the arrows, Space and Enter.
    new KeyForwarder(panel.Program(), panel, panel.Draw2D.get());

    if (panel.Draw2D == nullptr) return;
    ImageView* drawing = panel.Draw2D->Image1;
    drawing->setAccessibleName(
        QString::fromUtf8(app::kDrawingName.data(), static_cast<qsizetype>(app::kDrawingName.size())));
    const std::string description = panel.Program().DrawingDescription();
    drawing->setAccessibleDescription(QString::fromStdString(description));
}

}  // namespace lagrange::ui
