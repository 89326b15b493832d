#pragma once

#include <optional>
#include <string>

#include "geometry.h"

namespace lagrange::app {

// What the program tells a screen reader: a short sentence for each thing that
// happens on the drawing, and the drawing's state for its description. Every
// platform says the same; world coordinates are given with two decimals and a
// true minus sign (U+2212), which screen readers read as "minus".

enum class Happening {
    CursorMoved,   // "x 1.24, y −0.50"
    PointAdded,    // "Point 3 at x 1.24, y −0.50"
    PointRefused,  // the drawing is full
    CurveDrawn,    // "Curve drawn through 3 points"
    Cleared,       // "Drawing cleared"
};

// What a sentence is about: a number of points, a world position.
struct Facts {
    int count = 0;
    WorldPoint at;
};

std::string Sentence(Happening happening, const Facts& facts = {});

// The drawing's state: how many points, whether a curve is drawn, the last
// point. "No points" when there are none.
std::string DrawingState(int points, bool curveDrawn, std::optional<WorldPoint> last);

// A world coordinate with two decimals: "1.24", "−0.50", "0.00" (never a
// negative zero).
std::string TwoDecimals(double value);

}  // namespace lagrange::app
