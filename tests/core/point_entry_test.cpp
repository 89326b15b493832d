// Mouse presses on the start-up picture: the world point recorded, the mark
// around the pressed pixel, the repaint before the point is appended, and what
// happens once every place is taken.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "drawing_checks.h"
#include "extended.h"
#include "graph2d.h"

namespace lagrange {
namespace {

using testing::ChangedPixels;
using testing::Describe;
using testing::PixelSet;

// Remembers what the picture looked like each time it was asked to repaint.
class RepaintProbe : public Graph2D {
public:
    RepaintProbe() = default;

    struct Seen {
        int pointCount;
        WorldPoint lastPoint;
        WorldPoint nextSlot;  // the entry the press is about to fill
        PaletteImage image;   // empty unless images are kept
    };
    std::vector<Seen> seen;
    bool keepImages = true;

    void RepaintImage() override {
        const WorldPoint slot = PointCount < kPointCapacity ? Points[static_cast<std::size_t>(PointCount)] : WorldPoint{};
        seen.push_back({PointCount, P1, slot, keepImages ? Image() : PaletteImage{}});
    }
};

class PointEntry : public ::testing::Test {
protected:
    PointEntry() { testing::DrawStartPicture(graph); }
    RepaintProbe graph;
};

// The world point under a pixel of the start-up window: x = (X - 250) / 50,
// y = (250 - Y) / KY, divided in extended precision by KY = 500 / 12 as stored
// in a double.
WorldPoint WorldOfPress(int x, int y) {
    constexpr double kStoredKY = 41.666666666666664;
    return {(x - 250) / 50.0, StoreDouble((Extended(250.0) - Extended(y)) / Extended(kStoredKY))};
}

PixelSet CrossAround(int x, int y) {
    PixelSet cross;
    for (int k = -10; k <= 10; ++k) {
        cross.insert({x + k, y});
        cross.insert({x, y + k});
    }
    return cross;
}

TEST_F(PointEntry, PressesAtCentreAndCornerRecordTheWindowPoints) {
    ASSERT_TRUE(graph.SetPoint(250, 250));
    ASSERT_TRUE(graph.SetPoint(0, 0));
    ASSERT_EQ(graph.PointCount, 2);
    EXPECT_EQ(graph.Points[0], (WorldPoint{0.0, 0.0}));
    EXPECT_EQ(graph.Points[1], (WorldPoint{-5.0, 6.0}));
}

struct PressCase {
    const char* name;
    int x, y;
    bool marked;
};
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class Press : public PointEntry, public ::testing::WithParamInterface<PressCase> {};

TEST_P(Press, RecordsThePointAndMarksItWhenThereIsRoom) {
    const PressCase& c = GetParam();
    const PaletteImage before = graph.Image();

    ASSERT_TRUE(graph.SetPoint(c.x, c.y));

    const WorldPoint expected = WorldOfPress(c.x, c.y);
    EXPECT_EQ(graph.PointCount, 1);
    EXPECT_EQ(graph.Points[0].x, expected.x);
    EXPECT_EQ(graph.Points[0].y, expected.y);
    const PixelSet changed = ChangedPixels(before, graph.Image());
    EXPECT_EQ(changed, c.marked ? CrossAround(c.x, c.y) : PixelSet{}) << "changed: " << Describe(changed);
    for (const auto& [x, y] : changed) EXPECT_EQ(graph.Image().Pixel(x, y), kMarkIndex) << x << "," << y;

    // One repaint, after the mark was drawn and before the point was appended.
    ASSERT_EQ(graph.seen.size(), 1u);
    EXPECT_EQ(graph.seen[0].pointCount, 0);
    EXPECT_EQ(graph.seen[0].lastPoint, graph.Points[0]);
    EXPECT_EQ(graph.seen[0].nextSlot, WorldPoint{});
    EXPECT_EQ(graph.seen[0].image.Bytes(), graph.Image().Bytes());
}

const std::vector<PressCase> kPressCases = {
    {"Centre", 250, 250, true},
    {"Inside", 100, 400, true},
    {"FirstMarkedCorner", 10, 10, true},
    {"LastMarkedCorner", 489, 489, true},
    {"TopLeftCorner", 0, 0, false},
    {"LeftStrip", 9, 250, false},
    {"RightStrip", 490, 250, false},
    {"TopStrip", 250, 9, false},
    {"BottomStrip", 250, 490, false},
    {"LastColumn", 499, 100, false},
    {"LastRow", 100, 499, false},
    {"BottomRightCorner", 499, 499, false},
};

INSTANTIATE_TEST_SUITE_P(Table, Press, ::testing::ValuesIn(kPressCases),
                         [](const ::testing::TestParamInfo<PressCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(PointEntry, SamePixelTwiceRecordsTwoEqualPoints) {
    ASSERT_TRUE(graph.SetPoint(300, 200));
    ASSERT_TRUE(graph.SetPoint(300, 200));
    ASSERT_EQ(graph.PointCount, 2);
    EXPECT_EQ(graph.Points[0], graph.Points[1]);
    EXPECT_EQ(graph.seen.size(), 2u);
}

TEST_F(PointEntry, FillsAllPlacesThenRefusesWithoutChange) {
    graph.keepImages = false;
    std::vector<WorldPoint> expected;
    for (int k = 0; k < kPointCapacity; ++k) {
        const int x = 10 + (k * 37) % 480;
        const int y = 10 + (k * 53) % 480;
        ASSERT_TRUE(graph.SetPoint(x, y)) << "press " << k;
        expected.push_back(WorldOfPress(x, y));
    }
    ASSERT_EQ(graph.PointCount, kPointCapacity);
    ASSERT_EQ(graph.seen.size(), static_cast<std::size_t>(kPointCapacity));
    for (int k = 0; k < kPointCapacity; ++k) {
        const auto i = static_cast<std::size_t>(k);
        EXPECT_EQ(graph.Points[i], expected[i]) << "point " << k;
        EXPECT_EQ(graph.seen[i].pointCount, k) << "repaint " << k;
    }

    const std::vector<std::uint8_t> bytes = graph.Image().Bytes();
    const auto points = graph.Points;
    // A press whose mark would still change the picture.
    const PixelSet cross = CrossAround(20, 480);
    ASSERT_TRUE(std::any_of(cross.begin(), cross.end(),
                            [&](const auto& p) { return graph.Image().Pixel(p.first, p.second) != kMarkIndex; }));
    EXPECT_FALSE(graph.SetPoint(20, 480));
    EXPECT_EQ(graph.PointCount, kPointCapacity);
    EXPECT_EQ(graph.Points, points);
    EXPECT_EQ(graph.Image().Bytes(), bytes);
}

}  // namespace
}  // namespace lagrange
