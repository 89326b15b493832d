#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace lagrange::testing {

// The costliest point layout found for a Draw: n presses in the columns nearest
// to the Chebyshev points of `width` columns (each in the nearest column still
// free), made in bit-reversed order of the columns. That order keeps the partial
// basis products in range for most of the curve, so nearly every sample is
// evaluated before the six-byte range overflows. Returns the columns in the
// order to press them.
inline std::vector<int> ChebyshevColumnsBitReversed(int n, int width) {
    std::vector<bool> taken(static_cast<std::size_t>(width), false);
    const double centre = (width - 1) / 2.0;
    for (int k = 0; k < n && k < width; ++k) {
        const double ideal = centre + centre * std::cos((2.0 * k + 1.0) * std::acos(-1.0) / (2.0 * n));
        int best = -1;
        for (int column = 0; column < width; ++column) {
            if (!taken[static_cast<std::size_t>(column)] &&
                (best < 0 || std::fabs(column - ideal) < std::fabs(best - ideal))) {
                best = column;
            }
        }
        taken[static_cast<std::size_t>(best)] = true;
    }
    std::vector<int> columns;
    for (int column = 0; column < width; ++column) {
        if (taken[static_cast<std::size_t>(column)]) columns.push_back(column);
    }
    int bits = 0;
    while ((std::size_t{1} << bits) < columns.size()) ++bits;
    std::vector<int> order;
    for (std::size_t k = 0; k < (std::size_t{1} << bits); ++k) {
        std::size_t reversed = 0;
        for (int b = 0; b < bits; ++b) reversed |= ((k >> b) & 1u) << (bits - 1 - b);
        if (reversed < columns.size()) order.push_back(columns[reversed]);
    }
    return order;
}

}  // namespace lagrange::testing
