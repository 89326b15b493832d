#pragma once

#include <array>
#include <cfloat>
#include <cstdint>
#include <span>
#include <vector>

#include "fault_of.h"
#include "fp_error.h"
#include "geometry.h"
#include "graph2d.h"

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384, "long double must be the x87 80-bit format");

namespace lagrange::testing {

// The drawing's arithmetic as it was written for the x87 unit, in long double:
// the mapping, point entry and the Draw command with its six-byte nodes, kept
// here as the reference for the software extended type. It draws into its own
// copy of the image, with the same line rasteriser as the program.
class X87Drawing {
public:
    X87Drawing(const PaletteImage& image, const Graph2D& window);

    void SetWindow(double xMin, double xMax, double yMin, double yMax);
    std::int32_t ScreenX(double X) const;
    std::int32_t ScreenY(double Y) const;
    double WorldX(std::int32_t SX) const;
    double WorldY(std::int32_t SY) const;

    // A press at a pixel: its world point, marked with a cross, appended.
    void SetPoint(std::int32_t X, std::int32_t Y);
    // The Draw command for the first N points.
    void ComputeAndDrawCurve(int N);

    std::vector<std::uint8_t> Image;
    int Width = 0;
    int Height = 0;
    int Stride = 0;
    double KX = 0.0, KY = 0.0, OX = 0.0, OY = 0.0;
    double XMin = 0.0, XMax = 0.0, YMin = 0.0, YMax = 0.0;
    double Step = 0.0;
    std::array<WorldPoint, kPointCapacity> Points{};
    std::array<WorldPoint, kPointCapacity> Curve{};
    int PointCount = 0;

private:
    bool Contains(long long x, long long y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
    void DrawLine(PixelPoint A, PixelPoint B, std::uint8_t Color);
    void DrawCross(WorldPoint P, std::uint8_t Size, std::uint8_t Color);
    void DrawCurve(std::span<const WorldPoint> Pts, std::uint8_t Color);
};

}  // namespace lagrange::testing
