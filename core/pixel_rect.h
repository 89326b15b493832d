#pragma once

#include <algorithm>

namespace lagrange {

// A rectangle of pixels: columns left .. right - 1 and rows top .. bottom - 1.
// It is empty when either extent is zero or less.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool Empty() const { return right <= left || bottom <= top; }
    int Width() const { return Empty() ? 0 : right - left; }
    int Height() const { return Empty() ? 0 : bottom - top; }
    long long Area() const { return static_cast<long long>(Width()) * Height(); }
    // Every pixel of `other` lies in this rectangle (an empty one always does).
    bool Contains(const PixelRect& other) const {
        return other.Empty() ||
               (left <= other.left && top <= other.top && other.right <= right && other.bottom <= bottom);
    }
    bool Contains(long long x, long long y) const { return x >= left && x < right && y >= top && y < bottom; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The smallest rectangle holding both; an empty one adds nothing.
inline PixelRect Unite(const PixelRect& a, const PixelRect& b) {
    if (a.Empty()) return b.Empty() ? PixelRect{} : b;
    if (b.Empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// The part of the bounds left .. right - 1, top .. bottom - 1 that lies inside
// `clip`. The bounds may reach beyond 32-bit pixel positions.
inline PixelRect Clip(long long left, long long top, long long right, long long bottom, const PixelRect& clip) {
    if (clip.Empty()) return {};
    const auto column = [&](long long x) { return static_cast<int>(std::clamp<long long>(x, clip.left, clip.right)); };
    const auto row = [&](long long y) { return static_cast<int>(std::clamp<long long>(y, clip.top, clip.bottom)); };
    const PixelRect clipped{column(left), row(top), column(right), row(bottom)};
    return clipped.Empty() ? PixelRect{} : clipped;
}

}  // namespace lagrange
