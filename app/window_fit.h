#pragma once

#include "layout.h"

namespace lagrange::app {

// Where a window whose outer frame is `frame` goes so that it lies inside
// `area`, the screen's work area: moved just enough to fit, and not at all
// where it fits already. A window larger than the area keeps its top-left
// corner, and with it the title bar, inside: a fixed-size window cut off at
// the right or bottom can still be moved, one whose title bar is off the
// screen cannot. Frame and area in the same pixels, device or logical.
Place FitIntoArea(const Place& frame, const Place& area);

}  // namespace lagrange::app
