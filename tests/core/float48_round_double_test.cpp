// float48::RoundDouble works on a double's bits; Float48::Narrow through the
// extended format is its reference. Both must give the same bits, or both
// raise the same overflow, for every double.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <ostream>
#include <string>

#include "extended.h"
#include "float48.h"
#include "fp_error.h"
#include "stored_double.h"

namespace lagrange {
namespace {

using namespace lagrange::testing;

StoredDouble ThroughSixBytes(double x) { return StoredBy([&] { return StoreDouble(Float48::Narrow(x).Widen()); }); }

StoredDouble Rounded(double x) { return StoredBy([&] { return float48::RoundDouble(x); }); }

constexpr std::optional<FloatingPointFault> kNoFault;
constexpr std::optional<FloatingPointFault> kOverflow = FloatingPointFault::Overflow;

struct RoundCase {
    const char* name;
    double input;
    double expected;  // when there is no fault
    std::optional<FloatingPointFault> fault;
};

void PrintTo(const RoundCase& row, std::ostream* os) { *os << row.name; }

class RoundDouble : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundDouble, GivesTheSixByteValue) {
    const RoundCase& c = GetParam();
    const StoredDouble expected{c.expected, c.fault};
    EXPECT_TRUE(SameStored(Rounded(c.input), expected)) << "RoundDouble(" << Describe(c.input) << ")";
    EXPECT_TRUE(SameStored(ThroughSixBytes(c.input), expected)) << "six-byte store of " << Describe(c.input);
}

TEST(RoundDoubleFault, IsTheOverflowWithItsMessage) {
    try {
        float48::RoundDouble(0x1p127);
        ADD_FAILURE() << "no fault";
    } catch (const FloatingPointError& error) {
        EXPECT_EQ(error.fault(), FloatingPointFault::Overflow);
        EXPECT_STREQ(error.what(), "Floating point overflow");
    }
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kLargestSixByte = 0x1p127 - 0x1p87;
// Halfway between the largest six-byte value and 2^127, and the double below.
constexpr double kOverflowTurn = 0x1p127 - 0x1p86;
constexpr double kBelowOverflowTurn = 0x1p127 - 0x1p86 - 0x1p74;
// Halfway between 2^-128 and the six-byte value below it, and the double below.
constexpr double kZeroTurn = 0x1p-128 - 0x1p-169;
constexpr double kBelowZeroTurn = 0x1p-128 - 0x1p-169 - 0x1p-181;

INSTANTIATE_TEST_SUITE_P(
    Rounding, RoundDouble,
    ::testing::Values(
        RoundCase{"One", 1.0, 1.0, kNoFault},
        RoundCase{"MinusFive", -5.0, -5.0, kNoFault},
        RoundCase{"PointOne", 0.1, 0x1.999999999ap-4, kNoFault},
        RoundCase{"FourPointNineFive", 4.95, 0x1.3cccccccccp+2, kNoFault},
        RoundCase{"OnTheGrid", 0x1.23456789aap+3, 0x1.23456789aap+3, kNoFault},
        // The highest dropped bit alone: halves go away from zero, even from an even kept part.
        RoundCase{"HalfwayUp", 1.0 + 0x1p-40, 1.0 + 0x1p-39, kNoFault},
        RoundCase{"NegativeHalfwayDown", -(1.0 + 0x1p-40), -(1.0 + 0x1p-39), kNoFault},
        RoundCase{"HalfwayFromOdd", 1.0 + 0x1p-39 + 0x1p-40, 1.0 + 0x1p-38, kNoFault},
        RoundCase{"JustBelowHalfway", 1.0 + 0x1p-40 - 0x1p-52, 1.0, kNoFault},
        RoundCase{"NegativeJustBelowHalfway", -(1.0 + 0x1p-40 - 0x1p-52), -1.0, kNoFault},
        RoundCase{"AllDroppedBitsSet", 1.0 + 0x1p-39 - 0x1p-52, 1.0 + 0x1p-39, kNoFault},
        // A carry out of the significand is the next binade.
        RoundCase{"CarryIntoNextBinade", 2.0 - 0x1p-40, 2.0, kNoFault},
        RoundCase{"NegativeCarryIntoNextBinade", -(2.0 - 0x1p-52), -2.0, kNoFault},
        RoundCase{"JustBelowCarry", 2.0 - 0x1p-40 - 0x1p-52, 2.0 - 0x1p-39, kNoFault}),
    [](const auto& row) { return std::string(row.param.name); });

INSTANTIATE_TEST_SUITE_P(
    RangeEnds, RoundDouble,
    ::testing::Values(
        RoundCase{"Largest", kLargestSixByte, kLargestSixByte, kNoFault},
        RoundCase{"MinusLargest", -kLargestSixByte, -kLargestSixByte, kNoFault},
        RoundCase{"JustBelowOverflow", kBelowOverflowTurn, kLargestSixByte, kNoFault},
        RoundCase{"MinusJustBelowOverflow", -kBelowOverflowTurn, -kLargestSixByte, kNoFault},
        RoundCase{"CarryOverflows", kOverflowTurn, 0.0, kOverflow},
        RoundCase{"NegativeCarryOverflows", -kOverflowTurn, 0.0, kOverflow},
        RoundCase{"TwoToThe127", 0x1p127, 0.0, kOverflow},
        RoundCase{"LargestDouble", std::numeric_limits<double>::max(), 0.0, kOverflow},
        RoundCase{"MinusLargestDouble", -std::numeric_limits<double>::max(), 0.0, kOverflow},
        RoundCase{"Infinity", kInf, 0.0, kOverflow},
        RoundCase{"MinusInfinity", -kInf, 0.0, kOverflow},
        RoundCase{"QuietNaN", std::numeric_limits<double>::quiet_NaN(), 0.0, kOverflow},
        RoundCase{"NegativeNaN", -std::numeric_limits<double>::quiet_NaN(), 0.0, kOverflow},
        RoundCase{"SignallingNaN", std::numeric_limits<double>::signaling_NaN(), 0.0, kOverflow},
        // Rounding carries out of a NaN's all-ones bits.
        RoundCase{"NaNAllOnes", DoubleOf(0x7FFFFFFFFFFFFFFFu), 0.0, kOverflow},
        RoundCase{"NegativeNaNAllOnes", DoubleOf(0xFFFFFFFFFFFFFFFFu), 0.0, kOverflow},
        RoundCase{"Smallest", 0x1p-128, 0x1p-128, kNoFault},
        RoundCase{"MinusSmallest", -0x1p-128, -0x1p-128, kNoFault},
        RoundCase{"HalfwayUpToSmallest", kZeroTurn, 0x1p-128, kNoFault},
        RoundCase{"MinusHalfwayUpToSmallest", -kZeroTurn, -0x1p-128, kNoFault},
        RoundCase{"JustBelowHalfwayToSmallest", kBelowZeroTurn, 0.0, kNoFault},
        RoundCase{"MinusJustBelowHalfwayToSmallest", -kBelowZeroTurn, 0.0, kNoFault},
        RoundCase{"HalfOfSmallest", 0x1p-129, 0.0, kNoFault},
        RoundCase{"MinusHalfOfSmallest", -0x1p-129, 0.0, kNoFault},
        RoundCase{"SmallestNormalDouble", std::numeric_limits<double>::min(), 0.0, kNoFault},
        RoundCase{"LargestSubnormal", DoubleOf(0x000FFFFFFFFFFFFFu), 0.0, kNoFault},
        RoundCase{"SmallestSubnormal", std::numeric_limits<double>::denorm_min(), 0.0, kNoFault},
        RoundCase{"NegativeSubnormal", -std::numeric_limits<double>::denorm_min(), 0.0, kNoFault},
        RoundCase{"Zero", 0.0, 0.0, kNoFault},
        RoundCase{"MinusZeroIsPlusZero", -0.0, 0.0, kNoFault}),
    [](const auto& row) { return std::string(row.param.name); });

// Random doubles against the six-byte store. A fixed seed keeps a failure
// reproducible.
class RoundDoubleSweep : public ::testing::Test {
protected:
    static constexpr int kSamples = 300000;
    std::mt19937_64 rng_{0x52444F55u};

    // Checks one input; returns false after the first difference.
    bool Agrees(double x) {
        const ::testing::AssertionResult same = SameStored(Rounded(x), ThroughSixBytes(x));
        EXPECT_TRUE(same) << "RoundDouble(" << Describe(x) << ")";
        return static_cast<bool>(same);
    }
};

TEST_F(RoundDoubleSweep, AnyBitsAgree) {
    // Every exponent field alike: zeros, subnormals, infinities and NaNs among them.
    for (int i = 0; i < kSamples; ++i) {
        if (!Agrees(DoubleOf(rng_()))) return;
    }
}

TEST_F(RoundDoubleSweep, TheSixByteRangeAndBeyondAgree) {
    std::uniform_int_distribution<int> exponent(-135, 133);
    for (int i = 0; i < kSamples; ++i) {
        const std::uint64_t field = static_cast<std::uint64_t>(1023 + exponent(rng_)) << 52;
        std::uint64_t low = rng_() & ((std::uint64_t{1} << 52) - 1);
        // Half of the values with their dropped bits next to the turn of the
        // rounding: just below, at or just above half, or all set.
        if ((i & 1) != 0) {
            constexpr std::uint64_t kDropped = (std::uint64_t{1} << 13) - 1;
            constexpr std::uint64_t kNearTurn[] = {0x0FFF, 0x1000, 0x1001, 0x1FFF, 0x0000};
            low = (low & ~kDropped) | kNearTurn[rng_() % std::size(kNearTurn)];
        }
        const std::uint64_t sign = rng_() & (std::uint64_t{1} << 63);
        if (!Agrees(DoubleOf(sign | field | low))) return;
    }
}

}  // namespace
}  // namespace lagrange
