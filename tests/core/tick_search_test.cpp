// Tick layout of the axes: the power-of-ten step (reached by repeated
// multiplication with the extended 0.1, so it drifts above 10^e), the index of
// the first tick, and the ticks and labels an axis draws with them.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "drawing_checks.h"
#include "graph2d.h"
#include "palette.h"
#include "tick_search.h"

namespace lagrange {
namespace {

using testing::ExpectFault;
using testing::kDivisionByZero;
using testing::kInvalidOperation;

struct StepCase {
    const char* name;
    double lo, hi;
    double step;
    int exponent;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class TickStepSearch : public ::testing::TestWithParam<StepCase> {};

TEST_P(TickStepSearch, FindsStepAndExponent) {
    const StepCase& c = GetParam();
    const TickStep found = FindTickStep(c.lo, c.hi);
    EXPECT_EQ(found.step, c.step);
    EXPECT_EQ(found.exponent, c.exponent);
}

const std::vector<StepCase> kStepCases = {
    {"StartUpX", -5, 5, 1.0000000000000004, 0},
    {"StartUpY", -6, 6, 1.0000000000000004, 0},
    {"UnitRange", 0, 1, 0.10000000000000005, -1},
    {"Thousand", 0, 1000, 100.00000000000003, 2},
    {"ThirtyOne", 0, 31, 10.000000000000004, 1},
    // 30 / 10.000000000000004 falls just short of 3: one reduction more than 10^1 suggests
    {"ThirtyFallsBelowTen", 0, 30, 1.0000000000000004, 0},
    {"ThreeHundredFallsBelowHundred", 0, 300, 10.000000000000004, 1},
    {"NoReductionNeeded", -2e30, 2e30, 1e30, 30},
    {"FarAboveTheStart", 0, 1e31, 1e30, 30},
    // the double 3e30 lies below three times the double 1e30
    {"ThreeE30IsJustShort", 0, 3e30, 1.0000000000000001e29, 29},
};

INSTANTIATE_TEST_SUITE_P(Table, TickStepSearch, ::testing::ValuesIn(kStepCases),
                         [](const ::testing::TestParamInfo<StepCase>& param) {
                             return std::string(param.param.name);
                         });

struct EmptyRangeCase {
    const char* name;
    double lo, hi;
    FloatingPointFault fault;
    const char* message;
};
void PrintTo(const EmptyRangeCase& c, std::ostream* os) { *os << c.name; }

class TickStepEmptyRange : public ::testing::TestWithParam<EmptyRangeCase> {};

TEST_P(TickStepEmptyRange, ShrinksTheStepToZeroAndFaults) {
    const EmptyRangeCase& c = GetParam();
    ExpectFault([&] { (void)FindTickStep(c.lo, c.hi); }, c.fault, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TickStepEmptyRange,
    ::testing::Values(
        EmptyRangeCase{"EqualBounds", 1, 1, FloatingPointFault::InvalidOperation, kInvalidOperation},
        EmptyRangeCase{"BothZero", 0, 0, FloatingPointFault::InvalidOperation, kInvalidOperation},
        EmptyRangeCase{"Reversed", 2, 1, FloatingPointFault::DivisionByZero, kDivisionByZero},
        EmptyRangeCase{"ReversedStartUp", 5, -5, FloatingPointFault::DivisionByZero, kDivisionByZero}),
    [](const ::testing::TestParamInfo<EmptyRangeCase>& param) { return std::string(param.param.name); });

struct FirstTickCase {
    const char* name;
    double lo;
    double step;
    int first;
};
void PrintTo(const FirstTickCase& c, std::ostream* os) { *os << c.name; }

class FirstTick : public ::testing::TestWithParam<FirstTickCase> {};

TEST_P(FirstTick, FindsTheIndexNextToLo) {
    const FirstTickCase& c = GetParam();
    EXPECT_EQ(FirstTickIndex(c.lo, c.step), c.first);
}

const std::vector<FirstTickCase> kFirstTickCases = {
    {"StartUpX", -5, 1.0000000000000004, -4},  // -5 * step lies below -5
    {"StartUpY", -6, 1.0000000000000004, -5},
    {"ZeroNeverIndexZero", 0, 0.10000000000000005, 1},
    {"ZeroThousand", 0, 100.00000000000003, 1},
    {"JustBelowZero", -0.5, 1.0000000000000004, -1},    // tick -1 lies before Lo
    {"MinusTwoMissedByDrift", -2, 1.0000000000000004, -1},  // -2 * step < -2
    {"BetweenTicks", 2.5, 1.0000000000000004, 2},       // tick 2 lies before Lo
    {"ThreeMissedByDrift", 3, 1.0000000000000004, 2},   // 3 * step > 3
    {"ExactThree", 3, 1.0, 3},
    {"ExactMinusThree", -3, 1.0, -3},
    {"HalfAboveZero", 0.5, 1.0, 1},
    {"HugeRange", -2e30, 1e30, -2},
};

INSTANTIATE_TEST_SUITE_P(Table, FirstTick, ::testing::ValuesIn(kFirstTickCases),
                         [](const ::testing::TestParamInfo<FirstTickCase>& param) {
                             return std::string(param.param.name);
                         });

// The ticks and labels an axis draws. The image is 500 x 500 with the axis across
// its middle (row or column 250); the labels are read back from the image at
// their places: below right of each tick of a horizontal axis, above left of
// each tick of a vertical one, and "*10" with the exponent at the far end.
struct AxisCase {
    const char* name;
    bool vertical;
    double lo, hi;
    std::vector<int> tickPositions;  // columns (AxisX) or rows (AxisY)
    std::vector<std::string> texts;  // the ticks' labels in order, then "*10" and the exponent
};
void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.name; }

class AxisTicks : public ::testing::TestWithParam<AxisCase> {
protected:
    AxisTicks() {
        graph.SetImageSize(500, 500);
        graph.FillImage(255);
    }
    Graph2D graph;
};

TEST_P(AxisTicks, DrawsTheTicksAndLabels) {
    const AxisCase& c = GetParam();
    std::set<int> ticks;
    const std::uint8_t red = Halftone().NearestIndex(kRed);
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    if (c.vertical) {
        graph.SetWindow(-1, 1, c.lo, c.hi);
        graph.AxisY(kRed, c.lo, c.hi, 0);
        // Column 247 holds only the left ends of the ticks: the labels stand
        // further left and the "*10" label to the right of the axis.
        for (int y = 0; y < 500; ++y) {
            if (graph.Image().Pixel(247, y) == red) ticks.insert(y);
        }
        for (const int row : c.tickPositions) places.push_back({225, row - 15});
        places.push_back({255, 10});
        places.push_back({275, 3});
    } else {
        graph.SetWindow(c.lo, c.hi, -1, 1);
        graph.AxisX(kRed, c.lo, c.hi, 0);
        // Row 247 holds only the upper ends of the ticks: the labels hang below.
        for (int x = 0; x < 500; ++x) {
            if (graph.Image().Pixel(x, 247) == red) ticks.insert(x);
        }
        for (const int column : c.tickPositions) places.push_back({column + 3, 255});
        places.push_back({460, 255});
        places.push_back({480, 251});
    }
    EXPECT_EQ(ticks, std::set<int>(c.tickPositions.begin(), c.tickPositions.end()));
    ASSERT_EQ(places.size(), c.texts.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(testing::ReadLabel(graph.Image(), places[i].x, places[i].y, red), c.texts[i])
            << "label at (" << places[i].x << "," << places[i].y << ")";
    }
}

const std::vector<AxisCase> kAxisCases = {
    {"XUnitRange", false, 0, 1, {50, 100, 150, 200, 250, 300, 350, 400},
     {"1", "2", "3", "4", "5", "6", "7", "8", "*10", "-1"}},
    {"XThousand", false, 0, 1000, {50, 100, 150, 200, 250, 300, 350, 400},
     {"1", "2", "3", "4", "5", "6", "7", "8", "*10", "2"}},
    {"XStartUp", false, -5, 5, {50, 100, 150, 200, 250, 300, 350, 400},
     {"-4", "-3", "-2", "-1", "0", "1", "2", "3", "*10", "0"}},
    {"YUnitRange", true, 0, 1, {450, 400, 350, 300, 250, 200, 150, 100},
     {"1", "2", "3", "4", "5", "6", "7", "8", "*10", "-1"}},
    {"YThousand", true, 0, 1000, {450, 400, 350, 300, 250, 200, 150, 100},
     {"1", "2", "3", "4", "5", "6", "7", "8", "*10", "2"}},
    {"YStartUp", true, -6, 6, {458, 417, 375, 333, 292, 250, 208, 167, 125, 83},
     {"-5", "-4", "-3", "-2", "-1", "0", "1", "2", "3", "4", "*10", "0"}},
};

INSTANTIATE_TEST_SUITE_P(Table, AxisTicks, ::testing::ValuesIn(kAxisCases),
                         [](const ::testing::TestParamInfo<AxisCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace lagrange
