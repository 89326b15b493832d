// AddAsExtendedThenDouble decides in double arithmetic what the sum of two
// doubles comes to when it is rounded to the extended format's 64 bits and then
// stored into a double. The software extended arithmetic is its reference: both
// must give the same bits, or the same fault, for every pair of doubles.
#include "add_as_extended.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "extended.h"
#include "fp_error.h"
#include "stored_double.h"

namespace lagrange {
namespace {

using namespace lagrange::testing;

StoredDouble InSoftware(double a, double b) { return StoredBy([&] { return StoreDouble(Extended(a) + Extended(b)); }); }

StoredDouble Quick(double a, double b) { return StoredBy([&] { return AddAsExtendedThenDouble(a, b); }); }

constexpr std::optional<FloatingPointFault> kNoFault;

struct SumCase {
    const char* name;
    double a, b;
    double expected;  // when there is no fault
    std::optional<FloatingPointFault> fault;
};

void PrintTo(const SumCase& row, std::ostream* os) { *os << row.name; }

class AddAsExtended : public ::testing::TestWithParam<SumCase> {};

TEST_P(AddAsExtended, GivesTheStoredExtendedSum) {
    const SumCase& c = GetParam();
    const StoredDouble expected{c.expected, c.fault};
    EXPECT_TRUE(SameStored(Quick(c.a, c.b), expected)) << Describe(c.a) << " + " << Describe(c.b);
    EXPECT_TRUE(SameStored(InSoftware(c.a, c.b), expected))
        << "in software: " << Describe(c.a) << " + " << Describe(c.b);
}

std::string RowName(const ::testing::TestParamInfo<SumCase>& row) { return row.param.name; }

// Around 1, half a unit of the last place is h = 2^-53 and the 64-bit grid is
// 2^-63 apart: the sum reaches the midpoint s + h from |e| = h - 2^-64 on.
constexpr double kOdd = 1.0 + 0x1p-52;
constexpr double kEven = 1.0 + 0x2p-52;
constexpr double kTurn = 0x1p-53 - 0x1p-64;            // 0x1.ffcp-54
constexpr double kPastTurn = kTurn + 0x1p-106;          // the next double up
constexpr double kBeforeTurn = kTurn - 0x1p-106;        // and down
constexpr double kHalfUnit = 0x1p-53;                   // a tie in the first rounding
constexpr double kLargestBelowHalf = 0x1p-53 - 0x1p-106;

INSTANTIATE_TEST_SUITE_P(
    Midpoints, AddAsExtended,
    ::testing::Values(
        // s odd: from the turn on, the second rounding goes to the even neighbour on e's side.
        SumCase{"OddAtTurnUp", kOdd, kTurn, kOdd + 0x1p-52, kNoFault},
        SumCase{"OddPastTurnUp", kOdd, kPastTurn, kOdd + 0x1p-52, kNoFault},
        SumCase{"OddLargestBelowHalfUp", kOdd, kLargestBelowHalf, kOdd + 0x1p-52, kNoFault},
        SumCase{"OddBeforeTurnUp", kOdd, kBeforeTurn, kOdd, kNoFault},
        SumCase{"OddAtTurnDown", kOdd, -kTurn, 1.0, kNoFault},
        SumCase{"OddPastTurnDown", kOdd, -kPastTurn, 1.0, kNoFault},
        SumCase{"OddBeforeTurnDown", kOdd, -kBeforeTurn, kOdd, kNoFault},
        SumCase{"NegativeOddAtTurnAway", -kOdd, -kTurn, -(kOdd + 0x1p-52), kNoFault},
        SumCase{"NegativeOddAtTurnTowardsZero", -kOdd, kTurn, -1.0, kNoFault},
        SumCase{"NegativeOddBeforeTurn", -kOdd, -kBeforeTurn, -kOdd, kNoFault},
        // s even: a midpoint goes back to s.
        SumCase{"EvenAtTurnUp", kEven, kTurn, kEven, kNoFault},
        SumCase{"EvenLargestBelowHalfUp", kEven, kLargestBelowHalf, kEven, kNoFault},
        SumCase{"EvenAtTurnDown", kEven, -kPastTurn, kEven, kNoFault},
        SumCase{"NegativeEvenAtTurn", -kEven, -kPastTurn, -kEven, kNoFault},
        // Exact halves: the first rounding already went to the even one.
        SumCase{"TieToEvenUp", kOdd, kHalfUnit, kEven, kNoFault},
        SumCase{"TieToEvenStays", kEven, kHalfUnit, kEven, kNoFault},
        SumCase{"NegativeTieToEven", -kOdd, -kHalfUnit, -kEven, kNoFault},
        // The small operand first.
        SumCase{"SmallFirstAtTurn", kTurn, kOdd, kOdd + 0x1p-52, kNoFault},
        SumCase{"SmallFirstBeforeTurn", -kBeforeTurn, kOdd, kOdd, kNoFault}),
    RowName);

INSTANTIATE_TEST_SUITE_P(
    BinadeBoundaries, AddAsExtended,
    ::testing::Values(
        // The largest odd s of a binade carries into the next one.
        SumCase{"CarryIntoNextBinade", 2.0 - 0x1p-52, kTurn, 2.0, kNoFault},
        SumCase{"NegativeCarryIntoNextBinade", -(2.0 - 0x1p-52), -kTurn, -2.0, kNoFault},
        SumCase{"LargestOddBeforeTurn", 2.0 - 0x1p-52, kBeforeTurn, 2.0 - 0x1p-52, kNoFault},
        // Just below a power of two: the plain sum rounds to the odd 2 - 2^-52,
        // the 64-bit rounding lands on the midpoint below 2, which goes to 2.
        SumCase{"UpToPowerOfTwo", 2.0, -(0x1p-53 + 0x1p-70), 2.0, kNoFault},
        SumCase{"UpToPowerOfTwoFromOneOperand", 2.0 - 0x1p-52, 0x1p-53 - 0x1p-70, 2.0, kNoFault},
        SumCase{"PastTheTurnBelowPowerOfTwo", 2.0, -(0x1p-53 + 0x1p-63), 2.0 - 0x1p-52, kNoFault},
        // s a power of two and the sum below it: always s.
        SumCase{"PowerOfTwoTieBelow", 2.0, -0x1p-53, 2.0, kNoFault},
        SumCase{"PowerOfTwoJustBelow", 1.0, -(0x1p-54 - 0x1p-66), 1.0, kNoFault},
        SumCase{"NegativePowerOfTwoJustAbove", -1.0, 0x1p-54 - 0x1p-66, -1.0, kNoFault},
        // s a power of two and the sum above it: the rule of an even s.
        SumCase{"PowerOfTwoAbove", 1.0, kTurn, 1.0, kNoFault}),
    RowName);

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMinNormal = std::numeric_limits<double>::min();
constexpr double kDenormMin = std::numeric_limits<double>::denorm_min();
constexpr std::optional<FloatingPointFault> kOverflow = FloatingPointFault::Overflow;
constexpr std::optional<FloatingPointFault> kInvalid = FloatingPointFault::InvalidOperation;

INSTANTIATE_TEST_SUITE_P(
    RangeEnds, AddAsExtended,
    ::testing::Values(
        SumCase{"Exact", 1.5, 0.25, 1.75, kNoFault},
        SumCase{"CancelsToPlusZero", 0.1, -0.1, 0.0, kNoFault},
        SumCase{"MinusZeros", -0.0, -0.0, -0.0, kNoFault},
        SumCase{"ZeroAndMinusZero", 0.0, -0.0, 0.0, kNoFault},
        SumCase{"MinusZeroAndValue", -0.0, 3.0, 3.0, kNoFault},
        // Where the quick way starts, and below it.
        SumCase{"LowestQuickOdd", 0x1.0000000000001p-968, 0x1.ffcp-1022, 0x1.0000000000002p-968, kNoFault},
        SumCase{"BelowQuickOdd", 0x1.0000000000001p-969, 0x1.ffcp-1023, 0x1.0000000000002p-969, kNoFault},
        SumCase{"SmallestNormals", kMinNormal, kMinNormal, 0x1p-1021, kNoFault},
        SumCase{"DownToSubnormal", kMinNormal, -kDenormMin, kMinNormal - kDenormMin, kNoFault},
        SumCase{"Subnormals", kDenormMin, kDenormMin, 2 * kDenormMin, kNoFault},
        SumCase{"SubnormalToZero", kDenormMin, -kDenormMin, 0.0, kNoFault},
        // Where the quick way ends, and above it.
        SumCase{"HighestQuickOdd", 0x1.0000000000001p+1022, 0x1.ffcp+968, 0x1.0000000000002p+1022, kNoFault},
        SumCase{"AboveQuickOdd", 0x1.0000000000001p+1023, 0x1.ffcp+969, 0x1.0000000000002p+1023, kNoFault},
        SumCase{"LargestDouble", kMax, 0x1p969, kMax, kNoFault},
        SumCase{"OverflowByRounding", kMax, 0x1p970, 0.0, kOverflow},
        // The plain sum is the largest double; the 64-bit rounding lands on the
        // midpoint above it, which the store rounds out of range.
        SumCase{"OverflowBySecondRounding", kMax, 0x1.ffcp+969, 0.0, kOverflow},
        SumCase{"LargestBeforeTurn", kMax, 0x1.ffbffffffffffp+969, kMax, kNoFault},
        SumCase{"Overflow", kMax, kMax, 0.0, kOverflow},
        SumCase{"NegativeOverflow", -kMax, -kMax, 0.0, kOverflow},
        SumCase{"OppositeLargest", kMax, -kMax, 0.0, kNoFault},
        SumCase{"Infinity", kInf, 1.0, kInf, kNoFault},
        SumCase{"MinusInfinity", -1.0, -kInf, -kInf, kNoFault},
        SumCase{"OppositeInfinities", kInf, -kInf, 0.0, kInvalid},
        SumCase{"NaN", std::numeric_limits<double>::quiet_NaN(), 1.0, 0.0, kInvalid}),
    RowName);

// Random pairs, with a fixed seed so that a failure can be reproduced.
class AddAsExtendedSweep : public ::testing::Test {
protected:
    static constexpr int kSamples = 300000;
    std::mt19937_64 rng_{0x41444458u};

    double Random(int exponent) {
        const std::uint64_t significand = (rng_() >> 11) | (std::uint64_t{1} << 52);
        const double magnitude = std::ldexp(static_cast<double>(significand), exponent - 52);
        return (rng_() & 1u) != 0 ? -magnitude : magnitude;
    }

    // Checks one pair; counts where the stored sum is not the plain double sum.
    bool Agrees(double a, double b) {
        const StoredDouble want = InSoftware(a, b);
        const ::testing::AssertionResult same = SameStored(Quick(a, b), want);
        EXPECT_TRUE(same) << Describe(a) << " + " << Describe(b);
        if (!want.fault && BitsOf(want.value) != BitsOf(a + b)) ++twiceRounded_;
        return static_cast<bool>(same);
    }

    int twiceRounded_ = 0;
};

TEST_F(AddAsExtendedSweep, AnyBitsAgree) {
    for (int i = 0; i < kSamples; ++i) {
        if (!Agrees(DoubleOf(rng_()), DoubleOf(rng_()))) return;
    }
}

TEST_F(AddAsExtendedSweep, PairsOfCloseMagnitudeAgree) {
    // Exponents 0 to 70 apart, both signs, over the whole range; the second
    // rounding seldom changes a sum here.
    std::uniform_int_distribution<int> exponent(-1080, 1023);
    std::uniform_int_distribution<int> apart(0, 70);
    for (int i = 0; i < kSamples; ++i) {
        const int ea = exponent(rng_);
        if (!Agrees(Random(ea), Random(std::max(ea - apart(rng_), -1074)))) return;
    }
    std::printf("%d sums rounded twice differ from the plain sum\n", twiceRounded_);
}

TEST_F(AddAsExtendedSweep, SumsNextToMidpointsAgree) {
    // b puts the exact sum next to the second rounding's turn beside a, within
    // two 64-bit units on either side, in quarter units and random bits below.
    // Past the midpoint a + h the first rounding moves s, and the turn comes
    // again on the other side of the new s.
    std::uniform_int_distribution<int> exponent(-1000, 1000);
    std::uniform_int_distribution<int> quarters(-4, 4);
    for (int i = 0; i < kSamples; ++i) {
        const double a = Random(exponent(rng_));
        const int e = std::ilogb(a);
        const double turn = std::ldexp(1.0, e - 53) - std::ldexp(1.0, e - 64);
        const double belowQuarter = std::ldexp(static_cast<double>(rng_() >> 40), e - 65 - 24);
        double b = turn + quarters(rng_) * std::ldexp(1.0, e - 65) + belowQuarter;
        if ((rng_() & 1u) != 0) b = -b;
        if (!Agrees(a, b)) return;
    }
    // About one in five: the quarters from the turn to a unit past it, on
    // either side of the midpoint, with an odd s.
    EXPECT_GT(twiceRounded_, kSamples / 10) << "too few sums where the second rounding changes the result";
}

// The abscissae of a drawing: Step from the window, then each abscissa the one
// before plus Step.
TEST(AddAsExtendedAbscissae, DrawingWindowsAgree) {
    struct Window {
        double xMin, xMax;
    };
    std::vector<Window> windows = {{-5.0, 5.0}, {0.0, 500.0}, {-1.0, 1.0},   {-1e-3, 1e-3}, {1e6, 1e6 + 1.0},
                                   {-2.5, 7.25}, {5.0, -5.0}, {-1e-300, 1e-300}, {-1e300, 1e300}};
    std::mt19937_64 rng(0x57494E44u);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> scale(-40, 40);
    for (int k = 0; k < 2000; ++k) {
        const double span = std::ldexp(1.0, scale(rng));
        windows.push_back({unit(rng) * span, unit(rng) * span});
    }
    for (const Window& w : windows) {
        const double step = StoreDouble((Extended(w.xMax) - Extended(w.xMin)) / Extended(200));
        double quick = w.xMin;
        double software = w.xMin;
        for (int i = 1; i < 200; ++i) {
            quick = AddAsExtendedThenDouble(quick, step);
            software = StoreDouble(Extended(software) + Extended(step));
            ASSERT_EQ(BitsOf(quick), BitsOf(software))
                << "abscissa " << i << " of the window " << w.xMin << " .. " << w.xMax;
        }
    }
}

}  // namespace
}  // namespace lagrange
