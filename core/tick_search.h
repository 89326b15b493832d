#pragma once

namespace lagrange {

// The spacing of the ticks on an axis from Lo to Hi: a power of ten reached by
// repeated multiplication with 0.1 from 1e30, so that the range holds at least
// three steps. `exponent` is the power the labels are scaled by ("*10" e).
struct TickStep {
    double step = 0.0;
    int exponent = 0;
};

// Raises "Invalid floating point operation" when Hi = Lo and "Floating point
// division by zero" when Hi < Lo: the step then shrinks to zero.
TickStep FindTickStep(double lo, double hi);

// Index of the first tick: the multiple of the step next to Lo, never 0. It may
// lie just before Lo.
int FirstTickIndex(double lo, double step);

}  // namespace lagrange
