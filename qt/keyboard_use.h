#pragma once

namespace lagrange::ui {

class TControl_Panel;

// The program without a mouse: Enter and Return press the focused button as
// Space does, and every key of either window goes to the program first
// (Ctrl+Q does what Exit does, F6 and Shift+F6 go from one window to the
// other, and on the drawing the arrow keys move the cursor and Space or Enter
// press at it). The drawing has a name and a description for screen readers.
void AddKeyboardUse(TControl_Panel& panel);

}  // namespace lagrange::ui
