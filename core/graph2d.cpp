#include "graph2d.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "extended.h"
#include "line_raster.h"
#include "tick_search.h"

namespace lagrange {

Graph2D::Graph2D() : canvas_(image_) {
    canvas_.OnChange = [this] {
        // The canvas does not say where it drew; what it draws here are the
        // axes, which span the image anyway.
        Written(ImageRect());
        ImageChanged();
    };
}

// ---------------------------------------------------------------- mapping

void Graph2D::SetImageSize(int Width, int Height) {
    image_.SetSize(Width, Height);
    unshown_ = ImageRect();
}

void Graph2D::FillImage(std::uint8_t Color) {
    for (int y = 0; y < image_.Height(); ++y) {
        FetchRow(y);
        std::fill_n(Row, image_.Width(), Color);
    }
    Written(ImageRect());
}

void Graph2D::SetWindow(double xMin, double xMax, double yMin, double yMax) {
    KX = StoreDouble(Extended(image_.Width()) / (Extended(xMax) - Extended(xMin)));
    KY = StoreDouble(Extended(image_.Height()) / (Extended(yMax) - Extended(yMin)));
    OX = StoreDouble(-Extended(xMin) * Extended(KX));
    OY = StoreDouble(Extended(yMax) * Extended(KY));
}

namespace {

// The pixel of `product + offset` (a world coordinate scaled and shifted, both
// terms rounded to doubles), if it can be told from the double sum: the
// extended computation differs from it by less than a few units of the last
// place of the terms, so unless the sum lies that close to a half-way point
// between two integers (or near the edge of the 32-bit range, or is not a
// number) both round to the same integer. Ties go to even either way; the
// magic constant rounds to nearest-even in the current rounding mode, which the
// program never changes.
inline bool PixelFromEstimate(double product, double offset, double sum, std::int32_t& pixel) {
    const double bound = (std::fabs(product) + std::fabs(offset)) * 0x1p-50;
    if (!(std::fabs(sum) < 2147483000.0)) return false;
    constexpr double kRoundingConstant = 0x1.8p52;
    const double nearest = (sum + kRoundingConstant) - kRoundingConstant;
    if (!(0.5 - std::fabs(sum - nearest) > bound)) return false;
    pixel = static_cast<std::int32_t>(nearest);
    return true;
}

}  // namespace

std::int32_t Graph2D::ScreenX(double X) const {
    const double product = KX * X;
    std::int32_t pixel = 0;
    if (PixelFromEstimate(product, OX, product + OX, pixel)) [[likely]] return pixel;
    return RoundToInt32(Extended(KX) * Extended(X) + Extended(OX));
}

std::int32_t Graph2D::ScreenY(double Y) const {
    const double product = KY * Y;
    std::int32_t pixel = 0;
    if (PixelFromEstimate(product, OY, OY - product, pixel)) [[likely]] return pixel;
    return RoundToInt32(Extended(OY) - Extended(KY) * Extended(Y));
}

double Graph2D::WorldX(std::int32_t SX) const {
    return StoreDouble((Extended(SX) - Extended(OX)) / Extended(KX));
}

double Graph2D::WorldY(std::int32_t SY) const {
    return StoreDouble((Extended(OY) - Extended(SY)) / Extended(KY));
}

// ---------------------------------------------------------------- pixel drawing

void Graph2D::DrawLine(PixelPoint A, PixelPoint B, std::uint8_t Color) {
    if (!image_.Contains(A.x, A.y) || !image_.Contains(B.x, B.y)) return;
    // Both ends lie inside the image, so their box does too.
    Written({std::min(A.x, B.x), std::min(A.y, B.y), std::max(A.x, B.x) + 1, std::max(A.y, B.y) + 1});
    long long rowY = -1;
    RasterLine(A, B, [&](long long x, long long y) {
        if (y != rowY) {
            FetchRow(y);
            rowY = y;
        }
        Row[x] = Color;
    });
}

void Graph2D::DrawCross(WorldPoint P, std::uint8_t Size, std::uint8_t Color) {
    const std::int32_t cx = ScreenX(P.x);
    const std::int32_t cy = ScreenY(P.y);
    // Marks are drawn whole or not at all: never clipped at the edge.
    if (cx < Size || cx >= image_.Width() - Size || cy < Size || cy >= image_.Height() - Size) return;
    DrawLine({cx - Size, cy}, {cx + Size, cy}, Color);
    DrawLine({cx, cy - Size}, {cx, cy + Size}, Color);
}

void Graph2D::DrawCurve(std::span<const WorldPoint> Pts, std::uint8_t Color) {
    if (Pts.empty()) return;
    PixelPoint a{ScreenX(Pts[0].x), ScreenY(Pts[0].y)};
    for (std::size_t i = 1; i < Pts.size(); ++i) {
        const PixelPoint b{ScreenX(Pts[i].x), ScreenY(Pts[i].y)};
        // A segment leaving the image is left out whole: no clipping.
        if (image_.Contains(a.x, a.y) && image_.Contains(b.x, b.y)) DrawLine(a, b, Color);
        a = b;
    }
}

// ---------------------------------------------------------------- axes

void Graph2D::CanvasLine(WorldPoint A, WorldPoint B, Rgb Color) {
    canvas_.PenColor = Color;
    canvas_.MoveTo(ScreenX(A.x), ScreenY(A.y));
    canvas_.LineTo(ScreenX(B.x), ScreenY(B.y));
}

void Graph2D::HorizontalLine(Rgb Color, double X1, double X2, double Y) {
    P1 = {X1, Y};
    P2 = {X2, Y};
    CanvasLine(P1, P2, Color);
}

void Graph2D::VerticalLine(Rgb Color, double Y1, double Y2, double X) {
    P1 = {X, Y1};
    P2 = {X, Y2};
    CanvasLine(P1, P2, Color);
}

void Graph2D::TickLabel(long long x, long long y, long long value) {
    canvas_.TextOut(x, y, std::to_string(value));
}

void Graph2D::AxisX(Rgb Color, double XFrom, double XTo, double Y) {
    HorizontalLine(Color, XFrom, XTo, Y);
    canvas_.FontColor = Color;
    canvas_.PenColor = Color;
    const TickStep tick = FindTickStep(XFrom, XTo);
    int f = FirstTickIndex(XFrom, tick.step);
    do {
        const long long sx = ScreenX(StoreDouble(Extended(f) * Extended(tick.step)));
        const long long sy = ScreenY(Y);
        canvas_.MoveTo(sx, sy - 3);
        canvas_.LineTo(sx, sy + 3);
        TickLabel(sx + 3, sy + 5, f);
        ++f;
    } while (!(Extended(f + 1) * Extended(tick.step) > Extended(XTo)));
    canvas_.BrushColor = kWhite;
    canvas_.TextOut(static_cast<long long>(ScreenX(XTo)) - 40, static_cast<long long>(ScreenY(Y)) + 5, "*10");
    TickLabel(static_cast<long long>(ScreenX(XTo)) - 20, static_cast<long long>(ScreenY(Y)) + 1, tick.exponent);
}

void Graph2D::AxisY(Rgb Color, double YFrom, double YTo, double X) {
    VerticalLine(Color, YFrom, YTo, X);
    canvas_.FontColor = Color;
    canvas_.PenColor = Color;
    const TickStep tick = FindTickStep(YFrom, YTo);
    int f = FirstTickIndex(YFrom, tick.step);
    do {
        const long long sy = ScreenY(StoreDouble(Extended(f) * Extended(tick.step)));
        const long long sx = ScreenX(X);
        canvas_.MoveTo(sx - 3, sy);
        canvas_.LineTo(sx + 3, sy);
        TickLabel(sx - 25, sy - 15, f);
        ++f;
    } while (!(Extended(f + 1) * Extended(tick.step) > Extended(YTo)));
    const long long labelX = static_cast<long long>(ScreenX(X)) + 5;
    const long long labelY = static_cast<long long>(ScreenY(YTo)) + 10;
    canvas_.TextOut(labelX, labelY, "    ");
    canvas_.TextOut(labelX, labelY, "*10");
    TickLabel(static_cast<long long>(ScreenX(X)) + 25, static_cast<long long>(ScreenY(YTo)) + 3, tick.exponent);
}

// ---------------------------------------------------------------- point entry

bool Graph2D::SetPoint(std::int32_t X, std::int32_t Y) {
    if (PointCount >= kPointCapacity) return false;
    P1.x = WorldX(X);
    P1.y = WorldY(Y);
    DrawCross(P1, kMarkSize, kMarkIndex);
    // The mark's square, and with it anything written earlier that the screen
    // does not show yet (the start of a curve cut short by a fault). With
    // nothing else pending that is the square alone: a press stays cheap.
    const long long cx = ScreenX(P1.x);
    const long long cy = ScreenY(P1.y);
    const PixelRect square = Clip(cx - kMarkSize, cy - kMarkSize, cx + kMarkSize + 1, cy + kMarkSize + 1, ImageRect());
    Repaint(Unite(square, unshown_));
    Points[static_cast<std::size_t>(PointCount)] = P1;
    ++PointCount;
    return true;
}

// ---------------------------------------------------------------- screen

void Graph2D::AreaShown(PixelRect area) {
    // What is left over need not be a rectangle: keep the whole until one
    // repaint covers it.
    if (area.Contains(unshown_)) unshown_ = {};
}

void Graph2D::RepaintUnshown() {
    if (!unshown_.Empty()) Repaint(unshown_);
}

void Graph2D::Repaint(const PixelRect& area) {
    if (!area.Empty()) RepaintImageArea(area.left, area.top, area.Width(), area.Height());
}

}  // namespace lagrange
