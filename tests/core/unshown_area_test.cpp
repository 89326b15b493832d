// Keeping the screen up to date: the part of the image written since the
// display last showed it, and what a press repaints because of it.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "drawing_checks.h"
#include "graph2d.h"
#include "lagrange_curve.h"
#include "pixel_rect.h"

namespace lagrange {

// Rectangles in failure messages, as columns x rows.
static std::ostream& operator<<(std::ostream& os, const PixelRect& r) {
    return os << "[" << r.left << ".." << r.right << ") x [" << r.top << ".." << r.bottom << ")";
}

namespace {

using testing::ChangedPixels;
using testing::Describe;
using testing::PixelSet;

// A display that shows at once every area it is asked to repaint, and notes it.
class ScreenProbe : public Graph2D {
public:
    ScreenProbe() = default;
    std::vector<PixelRect> repainted;

    void RepaintImage() override { RepaintImageArea(0, 0, Image().Width(), Image().Height()); }
    void RepaintImageArea(int left, int top, int width, int height) override {
        const PixelRect area{left, top, left + width, top + height};
        repainted.push_back(area);
        AreaShown(area);
    }
};

// The smallest rectangle holding every pixel of the set.
PixelRect BoxOf(const PixelSet& pixels) {
    PixelRect box;
    for (const auto& [x, y] : pixels) box = Unite(box, {x, y, x + 1, y + 1});
    return box;
}

// The start-up picture, fully shown.
class UnshownArea : public ::testing::Test {
protected:
    UnshownArea() {
        testing::DrawStartPicture(graph);
        graph.RepaintImage();
        graph.repainted.clear();
    }

    // Six presses close together on the left whose curve climbs out of the
    // 32-bit pixel range part-way.
    void PressCrowdedPoints() {
        for (const auto& [x, y] : {std::pair{20, 250}, {28, 200}, {36, 260}, {44, 230}, {52, 250}, {60, 240}}) {
            ASSERT_TRUE(graph.SetPoint(x, y));
        }
        graph.repainted.clear();
    }

    // Draw stops with a fault after writing the segments before it, and never
    // gets to its repaint.
    void DrawCurveCutShortByFault() {
        testing::ExpectFault([&] { ComputeAndDrawCurve(graph, graph.PointCount); },
                             FloatingPointFault::InvalidOperation, testing::kInvalidOperation);
    }

    ScreenProbe graph;
};

TEST_F(UnshownArea, StartsEmptyOnceShown) {
    EXPECT_TRUE(graph.UnshownArea().Empty()) << graph.UnshownArea();
}

struct WriteCase {
    const char* name;
    std::function<void(Graph2D&)> write;
    bool wholeImage;  // otherwise exactly the box of the changed pixels
};
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class Writes : public UnshownArea, public ::testing::WithParamInterface<WriteCase> {};

// Every pixel a drawing call changes lies in the unshown area, and the area is
// no larger than the changed pixels' box unless the call covers the image.
TEST_P(Writes, GrowTheUnshownAreaByWhatTheyWrite) {
    const PaletteImage before = graph.Image();
    GetParam().write(graph);
    const PixelSet changed = ChangedPixels(before, graph.Image());
    const PixelRect unshown = graph.UnshownArea();
    for (const auto& [x, y] : changed) ASSERT_TRUE(unshown.Contains(x, y)) << x << "," << y << " outside " << unshown;
    EXPECT_EQ(unshown, GetParam().wholeImage ? graph.ImageRect() : BoxOf(changed)) << Describe(changed);
    EXPECT_TRUE(graph.repainted.empty()) << "drawing calls do not repaint";
}

const WorldPoint kWorldOf100_200{-3.0, 1.2};  // the world point of pixel (100, 200)

const std::vector<WriteCase> kWriteCases = {
    {"LineRightToLeft", [](Graph2D& g) { g.DrawLine({9, 1}, {3, 4}, kCurveIndex); }, false},
    {"SinglePixel", [](Graph2D& g) { g.DrawLine({7, 7}, {7, 7}, kCurveIndex); }, false},
    {"LineWithAnEndOutside", [](Graph2D& g) { g.DrawLine({-1, 5}, {10, 5}, kCurveIndex); }, false},
    {"Mark", [](Graph2D& g) { g.DrawCross(kWorldOf100_200, kMarkSize, kMarkIndex); }, false},
    {"MarkTooCloseToTheEdge", [](Graph2D& g) { g.DrawCross({-4.9, 0.0}, kMarkSize, kMarkIndex); }, false},
    {"Curve", [](Graph2D& g) {
         const WorldPoint pts[] = {{-4.0, -1.0}, {-1.0, 2.0}, {3.0, 0.5}};
         g.DrawCurve(pts, kCurveIndex);
     }, false},
    {"Fill", [](Graph2D& g) { g.FillImage(kBackgroundIndex); }, true},
    {"Axes", [](Graph2D& g) { DrawAxes(g); }, true},
};

INSTANTIATE_TEST_SUITE_P(Table, Writes, ::testing::ValuesIn(kWriteCases),
                         [](const ::testing::TestParamInfo<WriteCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(UnshownArea, CurveCutShortByFaultLeavesItsSegmentsUnshown) {
    PressCrowdedPoints();
    const PaletteImage before = graph.Image();
    DrawCurveCutShortByFault();
    const PixelSet curve = ChangedPixels(before, graph.Image());
    // What the fault left behind is the curve's segments, all of them unshown.
    ASSERT_FALSE(curve.empty());
    for (const auto& [x, y] : curve) ASSERT_EQ(graph.Image().Pixel(x, y), kCurveIndex) << x << "," << y;
    EXPECT_EQ(graph.UnshownArea(), BoxOf(curve));
    EXPECT_TRUE(graph.repainted.empty());
}

struct PressCase {
    const char* name;
    int x, y;
    bool curvePending;  // a curve cut short by a fault waits to be shown
    PixelRect square;   // the mark's square, within the image
};
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class PressRepaint : public UnshownArea, public ::testing::WithParamInterface<PressCase> {};

// A press repaints once: its mark's square and everything unshown, and leaves
// nothing unshown behind.
TEST_P(PressRepaint, CoversTheMarkAndWhatIsOwed) {
    const PressCase& c = GetParam();
    PixelRect owed;
    if (c.curvePending) {
        PressCrowdedPoints();
        DrawCurveCutShortByFault();
        owed = graph.UnshownArea();
        ASSERT_FALSE(owed.Empty());
    }
    ASSERT_TRUE(graph.SetPoint(c.x, c.y));
    ASSERT_EQ(graph.repainted.size(), 1u);
    EXPECT_EQ(graph.repainted[0], Unite(owed, c.square));
    if (!c.curvePending) {
        EXPECT_EQ(graph.repainted[0].Area(), c.square.Area());
    }
    EXPECT_TRUE(graph.UnshownArea().Empty()) << graph.UnshownArea();
}

const std::vector<PressCase> kPressCases = {
    {"NothingPending", 150, 330, false, {140, 320, 161, 341}},
    {"NothingPendingNoMark", 499, 499, false, {489, 489, 500, 500}},
    {"NothingPendingTopLeft", 0, 0, false, {0, 0, 11, 11}},
    {"CurvePending", 400, 100, true, {390, 90, 411, 111}},
    {"CurvePendingNoMark", 499, 499, true, {489, 489, 500, 500}},
};

INSTANTIATE_TEST_SUITE_P(Table, PressRepaint, ::testing::ValuesIn(kPressCases),
                         [](const ::testing::TestParamInfo<PressCase>& param) {
                             return std::string(param.param.name);
                         });

// A paint that covers only part of the unshown area leaves all of it owed:
// what is left need not be a rectangle.
TEST_F(UnshownArea, OnlyAPaintCoveringAllOfItClearsIt) {
    graph.DrawLine({3, 4}, {9, 1}, kCurveIndex);
    const PixelRect owed{3, 1, 10, 5};
    ASSERT_EQ(graph.UnshownArea(), owed);
    graph.AreaShown({0, 0, 6, 5});
    EXPECT_EQ(graph.UnshownArea(), owed);
    graph.AreaShown({3, 1, 10, 5});
    EXPECT_TRUE(graph.UnshownArea().Empty());
}

TEST_F(UnshownArea, RepaintUnshownRepaintsExactlyWhatIsOwed) {
    graph.RepaintUnshown();
    EXPECT_TRUE(graph.repainted.empty()) << "nothing owed, nothing repainted";
    graph.DrawLine({30, 40}, {90, 10}, kCurveIndex);
    graph.RepaintUnshown();
    ASSERT_EQ(graph.repainted.size(), 1u);
    EXPECT_EQ(graph.repainted[0], (PixelRect{30, 10, 91, 41}));
    EXPECT_TRUE(graph.UnshownArea().Empty());
}

TEST(PixelRectClip, KeepsThePartInsideEvenForFarBounds) {
    const PixelRect image{0, 0, 500, 500};
    EXPECT_EQ(Clip(-10, -10, 11, 11, image), (PixelRect{0, 0, 11, 11}));
    EXPECT_EQ(Clip(489, 489, 510, 510, image), (PixelRect{489, 489, 500, 500}));
    EXPECT_TRUE(Clip(5'000'000'000LL, 10, 5'000'000'021LL, 31, image).Empty());
    EXPECT_TRUE(Clip(-5'000'000'021LL, 10, -5'000'000'000LL, 31, image).Empty());
}

}  // namespace
}  // namespace lagrange
