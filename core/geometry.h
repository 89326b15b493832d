#pragma once

#include <cstdint>

namespace lagrange {

// A point in world coordinates: x to the right, y upwards.
struct WorldPoint {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const WorldPoint&, const WorldPoint&) = default;
};

// A pixel position: column x, row y, row 0 at the top.
struct PixelPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

}  // namespace lagrange
