#pragma once

#include <QWidget>

namespace lagrange::ui {

// Makes `tool` a tool window of `owner`: the window manager keeps it above
// `owner`, so that pressing on `owner` (which raises it) never buries the
// tool window, wherever the two overlap. To be called before `tool` is first
// shown and after `owner` has been.
void MakeToolWindowOf(QWidget& tool, QWidget& owner);

}  // namespace lagrange::ui
