#include "tick_search.h"

#include "extended.h"

namespace lagrange {

TickStep FindTickStep(double lo, double hi) {
    // 0.1 rounded to the extended format (significand CCCC...CCCD), not the
    // double 0.1, which is why the step drifts slightly above 10^e.
    constexpr Extended kTenth = Extended::FromBits(false, kExtendedBias - 4, 0xCCCCCCCCCCCCCCCDu);
    const Extended three(3);
    TickStep result{1e30, 30};
    while ((Extended(hi) - Extended(lo)) / Extended(result.step) < three) {
        result.step = StoreDouble(Extended(result.step) * kTenth);
        --result.exponent;
    }
    return result;
}

int FirstTickIndex(double lo, double step) {
    int f = 0;
    if (lo >= 0) {
        f = 1;
        while (Extended(f + 1) * Extended(step) <= Extended(lo)) ++f;
    } else {
        f = -1;
        while (Extended(f - 1) * Extended(step) >= Extended(lo)) --f;
    }
    return f;
}

}  // namespace lagrange
