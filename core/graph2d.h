#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "canvas.h"
#include "geometry.h"
#include "palette.h"
#include "palette_image.h"
#include "pixel_rect.h"
#include "sample_workspace.h"

namespace lagrange {

// Palette indices the program writes straight into the image.
inline constexpr std::uint8_t kBackgroundIndex = 255;
inline constexpr std::uint8_t kMarkIndex = 2;
inline constexpr std::uint8_t kCurveIndex = 61;
inline constexpr std::uint8_t kMarkSize = 10;

// Room for entered points and curve samples.
inline constexpr int kPointCapacity = 801;

// The drawing: an 8-bit palette image, the world window shown on it and the
// linear mapping between world coordinates and pixels, pixel-exact drawing,
// axes, and the points entered so far. The window class shows it on screen; this
// class knows nothing of windows, and tells its owner through RepaintImage and
// ImageChanged when the picture needs showing.
class Graph2D {
public:
    Graph2D();
    virtual ~Graph2D() = default;
    Graph2D(const Graph2D&) = delete;
    Graph2D& operator=(const Graph2D&) = delete;

    // --- image and world mapping ---
    void SetImageSize(int Width, int Height);
    void FillImage(std::uint8_t Color);
    // Raises "Floating point division by zero" for an empty window.
    void SetWindow(double xMin, double xMax, double yMin, double yMax);
    // World to pixel, rounded to nearest (ties to even); raises "Invalid
    // floating point operation" when the pixel does not fit a 32-bit integer.
    std::int32_t ScreenX(double X) const;
    std::int32_t ScreenY(double Y) const;
    double WorldX(std::int32_t SX) const;
    double WorldY(std::int32_t SY) const;

    // --- pixel drawing, straight into row memory, no repaint ---
    void DrawLine(PixelPoint A, PixelPoint B, std::uint8_t Color);
    void DrawCross(WorldPoint P, std::uint8_t Size, std::uint8_t Color);
    void DrawCurve(std::span<const WorldPoint> Pts, std::uint8_t Color);

    // --- axes, through the canvas ---
    void CanvasLine(WorldPoint A, WorldPoint B, Rgb Color);
    void HorizontalLine(Rgb Color, double X1, double X2, double Y);
    void VerticalLine(Rgb Color, double Y1, double Y2, double X);
    void AxisX(Rgb Color, double XFrom, double XTo, double Y);
    void AxisY(Rgb Color, double YFrom, double YTo, double X);

    // --- point entry ---
    // A press at pixel (X, Y): marks the world point with a cross, repaints at
    // once (the mark's square and whatever else is not shown yet) and appends
    // the point. Returns false, changing nothing, when all places are taken.
    bool SetPoint(std::int32_t X, std::int32_t Y);

    // --- keeping the screen up to date ---
    // The part of the image written since the display last showed it, empty
    // when the screen is up to date. Pixel writes do not repaint, and a command
    // cut short by a fault never gets to its repaint: this is what is owed.
    PixelRect UnshownArea() const { return unshown_; }
    // The display has just shown this part of the image.
    void AreaShown(PixelRect area);
    // Repaints the part not shown yet, if there is one.
    void RepaintUnshown();
    PixelRect ImageRect() const { return {0, 0, image_.Width(), image_.Height()}; }

    PaletteImage& Image() { return image_; }
    const PaletteImage& Image() const { return image_; }
    Canvas& ImageCanvas() { return canvas_; }

    // Last fetched pixel row and the mapping.
    std::uint8_t* Row = nullptr;
    double KX = 0.0;
    double KY = 0.0;
    double OX = 0.0;
    double OY = 0.0;
    // Scratch points: the last clicked point, the ends of axis lines.
    WorldPoint P1;
    WorldPoint P2;
    // Sampling step of the last curve.
    double Step = 0.0;
    // The world window, kept by whoever sets it.
    double XMin = 0.0;
    double XMax = 0.0;
    double YMin = 0.0;
    double YMax = 0.0;
    std::array<WorldPoint, kPointCapacity> Points{};
    std::array<WorldPoint, kPointCapacity> Curve{};
    int PointCount = 0;
    // The Draw's working storage, kept from one Draw to the next: it grows to
    // the most points drawn so far, and later Draws take no fresh memory.
    SampleWorkspace DrawWorkspace;

    // Show the image now (the pixel writes do not refresh the display).
    virtual void RepaintImage() {}
    // Show this rectangle of the image now; by default the whole image.
    virtual void RepaintImageArea(int /*left*/, int /*top*/, int /*width*/, int /*height*/) { RepaintImage(); }

protected:
    // Canvas drawing happened: the display should catch up soon.
    virtual void ImageChanged() {}

private:
    void FetchRow(long long y) { Row = image_.RowAddress(static_cast<int>(y)); }
    void TickLabel(long long x, long long y, long long value);
    void Written(const PixelRect& area) { unshown_ = Unite(unshown_, area); }
    void Repaint(const PixelRect& area);

    PaletteImage image_;
    Canvas canvas_;
    PixelRect unshown_;
};

}  // namespace lagrange
