#include "tick_search.h"

#include "extended.h"

namespace lagrange {

TickStep FindTickStep(double lo, double hi) {
    // 0.1L is 0.1 rounded to the extended format (significand CCCC...CCCD), not
    // the double 0.1, which is why the step drifts slightly above 10^e.
    constexpr long double kTenth = 0.1L;
    TickStep result{1e30, 30};
    while (Divide(static_cast<long double>(hi) - lo, result.step) < 3.0L) {
        result.step = StoreDouble(result.step * kTenth);
        --result.exponent;
    }
    return result;
}

int FirstTickIndex(double lo, double step) {
    int f = 0;
    if (lo >= 0) {
        f = 1;
        while (static_cast<long double>(f + 1) * step <= lo) ++f;
    } else {
        f = -1;
        while (static_cast<long double>(f - 1) * step >= lo) --f;
    }
    return f;
}

}  // namespace lagrange
