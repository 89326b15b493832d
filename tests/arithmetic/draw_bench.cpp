/*
 * Runs a DrawSet through the program's own curve code on one reused Graph2D, then folds what it
 * left into an FNV digest. The constructor paints the start-up picture once and keeps its bytes.
 * For each set the calls go Reset, Press, Draw: Reset puts the picture and window back and writes
 * the points, Press adds the presses through SetPoint, and Draw turns a caught FloatingPointError
 * into its fault.
 */
#include "draw_bench.h"

#include <algorithm>
#include <cstring>

#include "lagrange_curve.h"
#include "start_picture.h"

namespace lagrange::testing {
namespace {

// Copying the bytes keeps the exact bit pattern, so 0.0 and -0.0 give different digests.
std::uint64_t BitsOf(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

DrawBench::DrawBench() {
    graph.SetImageSize(kImageWidth, kImageHeight);
    graph.FillImage(kBackgroundIndex);
    SetStartWindow(graph);
    DrawAxes(graph);
    startPicture_ = graph.Image().Bytes();
}

void DrawBench::Reset(const DrawSet& set) {
    if (set.startWindow) {
        // Copies the saved bytes back from row 0, labels and axes included. SetStartWindow then
        // undoes a world window that an earlier set changed.
        std::memcpy(graph.Image().RowAddress(0), startPicture_.data(), startPicture_.size());
        SetStartWindow(graph);
    } else {
        graph.FillImage(kBackgroundIndex);
        graph.XMin = set.xMin;
        graph.XMax = set.xMax;
        graph.YMin = set.yMin;
        graph.YMax = set.yMax;
        graph.SetWindow(set.xMin, set.xMax, set.yMin, set.yMax);
    }
    // Marked unset, so the digest shows how far a Draw cut short by a fault got.
    std::fill(graph.Curve.begin(), graph.Curve.end(), WorldPoint{kUnsetSample, kUnsetSample});
    graph.Step = 0.0;
    // Written straight into the arrays rather than through SetPoint, so no marks are drawn for
    // them.
    std::copy(set.points.begin(), set.points.end(), graph.Points.begin());
    graph.PointCount = static_cast<int>(set.points.size());
}

void DrawBench::Press(const DrawSet& set) {
    for (const PixelPoint& press : set.presses) graph.SetPoint(press.x, press.y);
}

std::optional<FloatingPointFault> DrawBench::Draw(const DrawSet& set) {
    try {
        ComputeAndDrawCurve(graph, set.N);
    } catch (const FloatingPointError& error) {
        return error.fault();
    }
    return std::nullopt;
}

void AddDrawToDigest(FnvDigest& digest, const Graph2D& graph, std::optional<FloatingPointFault> fault) {
    std::uint8_t code = 0;
    if (fault) {
        switch (*fault) {
        case FloatingPointFault::InvalidOperation: code = 1; break;
        case FloatingPointFault::DivisionByZero: code = 2; break;
        case FloatingPointFault::Overflow: code = 3; break;
        }
    }
    digest.Byte(code);
    digest.Word(BitsOf(graph.Step));
    for (int k = 0; k < kSampleCount; ++k) {
        digest.Word(BitsOf(graph.Curve[static_cast<std::size_t>(k)].x));
        digest.Word(BitsOf(graph.Curve[static_cast<std::size_t>(k)].y));
    }
    // Only the first PointCount points count; older entries past them are left out.
    for (int k = 0; k < graph.PointCount; ++k) {
        digest.Word(BitsOf(graph.Points[static_cast<std::size_t>(k)].x));
        digest.Word(BitsOf(graph.Points[static_cast<std::size_t>(k)].y));
    }
    const std::vector<std::uint8_t>& image = graph.Image().Bytes();
    digest.Bytes(image.data(), image.size());
}

}  // namespace lagrange::testing
