#pragma once

#include <cstdlib>
#include <utility>

#include "geometry.h"

namespace lagrange {

// Walks the pixels of Bresenham's line from a to b, both endpoints included,
// and hands each one to plot(x, y). The endpoints are first ordered so that x
// never decreases, which makes a line and its reverse cover the same pixels.
// When the decision value is exactly 0 the minor coordinate stays put.
template <typename Plot>
void RasterLine(PixelPoint a, PixelPoint b, Plot&& plot) {
    if (b.x < a.x) std::swap(a, b);
    // 64-bit arithmetic: the decision value doubles the extents.
    long long x = a.x;
    long long y = a.y;
    const long long dx = static_cast<long long>(b.x) - a.x;
    const long long dy = static_cast<long long>(b.y) - a.y;
    const long long s = dy > 0 ? 1 : -1;
    const long long ady = dy < 0 ? -dy : dy;
    plot(x, y);
    if (dx >= ady) {
        long long d = 2 * ady - dx;
        while (x != b.x) {
            ++x;
            if (d > 0) {
                y += s;
                d += 2 * (ady - dx);
            } else {
                d += 2 * ady;
            }
            plot(x, y);
        }
    } else {
        long long d = 2 * dx - ady;
        while (y != b.y) {
            y += s;
            if (d > 0) {
                ++x;
                d += 2 * (dx - ady);
            } else {
                d += 2 * dx;
            }
            plot(x, y);
        }
    }
}

}  // namespace lagrange
