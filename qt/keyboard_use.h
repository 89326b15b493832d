#pragma once

namespace lagrange::ui {

class TControl_Panel;

// The program without a mouse, as far as it goes: Enter and Return press the
// focused button as Space does, every key of either window goes to the
// program first (Ctrl+Q does what Exit does), and the drawing has a name and a
// description for screen readers. Points still need the mouse.
void AddKeyboardUse(TControl_Panel& panel);

}  // namespace lagrange::ui
