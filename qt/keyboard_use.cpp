#include "keyboard_use.h"

#include <QPushButton>

#include "control_panel.h"
#include "key_forwarding.h"
#include "layout.h"

namespace lagrange::ui {

void AddKeyboardUse(TControl_Panel& panel) {
    // Outside a dialog a push button ignores Enter unless it is an auto-default
    // button; the captions keep no mnemonic.
    for (QPushButton* button : {panel.Button1, panel.Button2, panel.Button3}) button->setAutoDefault(true);

    // The program's own keys (Ctrl+Q) from either window.
    new KeyForwarder(panel.Program(), panel, panel.Draw2D.get());

    if (panel.Draw2D != nullptr) {
        ImageView* drawing = panel.Draw2D->Image1;
        drawing->setAccessibleName(QString::fromUtf8(app::kDrawingName.data(),
                                                     static_cast<qsizetype>(app::kDrawingName.size())));
        drawing->setAccessibleDescription(QString::fromUtf8(
            app::kDrawingDescription.data(), static_cast<qsizetype>(app::kDrawingDescription.size())));
    }
}

}  // namespace lagrange::ui
