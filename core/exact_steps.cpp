/*
 * Does single evaluation steps in software extended arithmetic and rounds each result once to the
 * six-byte grid, handing it back as a double.
 */
#include "exact_steps.h"

#include "float48.h"

namespace lagrange {

double ExactStep(double x, Extended xj, Extended xi, double L, bool& overflow) {
    const Extended product = Multiply(Subtract(Extended(x), xj).value, Extended(L)).value;
    // Extended faults are discarded here; an infinity or NaN keeps the top exponent and so is
    // reported below as an overflow.
    const float48::RoundedBits stored = float48::TryRoundTo40Bits(Divide(product, Subtract(xi, xj).value).value);
    if (stored.overflow) {
        // The flag is only ever set, never cleared, so one flag can cover many steps.
        overflow = true;
        return 0.0;
    }
    return ToDouble(float48::Widen(stored)).value;
}

double ExactSumStep(double L, Extended y, double sum, bool& overflow) {
    const Extended term = Multiply(Extended(L), y).value;
    const float48::RoundedBits stored = float48::TryRoundTo40Bits(Add(term, Extended(sum)).value);
    if (stored.overflow) {
        overflow = true;
        return 0.0;
    }
    return ToDouble(float48::Widen(stored)).value;
}

}  // namespace lagrange
