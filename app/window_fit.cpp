#include "window_fit.h"

#include <algorithm>

namespace lagrange::app {

namespace {

int FitSpan(int start, int length, int areaStart, int areaLength) {
    // In 64 bits: a window far off the screen must not overflow.
    const long long overhang = static_cast<long long>(start) + length - (static_cast<long long>(areaStart) + areaLength);
    long long fitted = start;
    if (overhang > 0) fitted -= overhang;
    return static_cast<int>(std::max<long long>(fitted, areaStart));
}

}  // namespace

Place FitIntoArea(const Place& frame, const Place& area) {
    return {FitSpan(frame.left, frame.width, area.left, area.width),
            FitSpan(frame.top, frame.height, area.top, area.height), frame.width, frame.height};
}

}  // namespace lagrange::app
