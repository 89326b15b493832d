#include "float48.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <variant>

#include "extended_values.h"
#include "fp_error.h"

namespace lagrange {

// Lets failures show the six bytes in hex, in storage order.
void PrintTo(const Float48& value, std::ostream* os) {
    char text[3 * 6 + 1] = {};
    for (std::size_t i = 0; i < value.bytes.size(); ++i) {
        std::snprintf(text + 3 * i, 4, "%02X ", static_cast<unsigned>(value.bytes[i]));
    }
    *os << text;
}

namespace {

using Bytes = std::array<std::uint8_t, 6>;
// Values reach the six-byte format either as extended values or as doubles.
using Input = std::variant<Extended, double>;
using namespace testvalues;

Float48 NarrowInput(const Input& input) {
    return std::visit([](auto value) { return Float48::Narrow(value); }, input);
}

// Names each table row in the test output.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& row) {
    return row.param.name;
}

// 2^127 - 2^86 sits exactly halfway between the largest six-byte value and
// 2^127, so it and everything above it rounds out of range.
const Extended kOverflowThreshold(0x1p127 - 0x1p86);
// Halfway between 2^-128 (the smallest non-zero value) and the next value down
// on the 40-bit grid: from here up, a tiny value rounds up to 2^-128.
const Extended kUnderflowThreshold(0x1p-128 - 0x1p-169);

// ---------------------------------------------------------------------------
// Values that the six-byte format holds exactly: narrowing gives these bytes
// and widening the bytes gives the value back, bit for bit.

struct ExactCase {
    const char* name;
    Extended value;
    Bytes bytes;
};

void PrintTo(const ExactCase& row, std::ostream* os) { *os << row.name; }

class Float48Exact : public testing::TestWithParam<ExactCase> {};

TEST_P(Float48Exact, NarrowsToBytes) {
    EXPECT_EQ(Float48::Narrow(GetParam().value), Float48::FromBytes(GetParam().bytes));
}

TEST_P(Float48Exact, WidensToValue) {
    const Extended widened = Float48::FromBytes(GetParam().bytes).Widen();
    EXPECT_TRUE(widened.BitsEqual(GetParam().value)) << testing::PrintToString(widened);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Float48Exact,
    testing::Values(
        ExactCase{"One", Extended(1.0), {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},
        ExactCase{"Half", Extended(0.5), {0x80, 0x00, 0x00, 0x00, 0x00, 0x00}},
        ExactCase{"Six", Extended(6.0), {0x83, 0x00, 0x00, 0x00, 0x00, 0x40}},
        ExactCase{"MinusFive", Extended(-5.0), {0x83, 0x00, 0x00, 0x00, 0x00, 0xA0}},
        ExactCase{"OnePlusLowestFractionBit", Extended(1.0 + 0x1p-39), {0x81, 0x01, 0x00, 0x00, 0x00, 0x00}},
        ExactCase{"FractionBitEight", Extended(1.0 + 0x1p-31), {0x81, 0x00, 0x01, 0x00, 0x00, 0x00}},
        ExactCase{"TopFractionBit", Extended(1.5), {0x81, 0x00, 0x00, 0x00, 0x00, 0x40}},
        ExactCase{"PointOneOnTheGrid", Extended(0x1.999999999Ap-4), {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}},
        ExactCase{"Smallest", Extended(0x1p-128), {0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},
        ExactCase{"MinusSmallest", Extended(-0x1p-128), {0x01, 0x00, 0x00, 0x00, 0x00, 0x80}},
        ExactCase{"Largest", Extended(0x1p127 - 0x1p87), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        ExactCase{"MinusLargest", Extended(-(0x1p127 - 0x1p87)), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}),
    CaseName<ExactCase>);

// ---------------------------------------------------------------------------
// Values that must be rounded, or that are too small for the format.

struct NarrowCase {
    const char* name;
    Input input;
    Bytes bytes;
};

void PrintTo(const NarrowCase& row, std::ostream* os) { *os << row.name; }

class Float48Narrow : public testing::TestWithParam<NarrowCase> {};

TEST_P(Float48Narrow, GivesBytes) {
    EXPECT_EQ(NarrowInput(GetParam().input), Float48::FromBytes(GetParam().bytes));
}

constexpr Bytes kZeroBytes{};

INSTANTIATE_TEST_SUITE_P(
    Rounding, Float48Narrow,
    testing::Values(
        NarrowCase{"DoublePointOne", 0.1, {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}},
        NarrowCase{"DoubleFourPointNineFive", 4.95, {0x83, 0x66, 0x66, 0x66, 0x66, 0x1E}},
        NarrowCase{"DoubleMinusFive", -5.0, {0x83, 0x00, 0x00, 0x00, 0x00, 0xA0}},
        // Exactly halfway with an even kept significand: ties-to-even would
        // round down, the format rounds away from zero.
        NarrowCase{"HalfwayRoundsUp", Extended(1.0 + 0x1p-40), {0x81, 0x01, 0x00, 0x00, 0x00, 0x00}},
        NarrowCase{"NegativeHalfwayRoundsDown", Extended(-(1.0 + 0x1p-40)), {0x81, 0x01, 0x00, 0x00, 0x00, 0x80}},
        NarrowCase{"JustBelowHalfwayTruncates", Scaled((std::uint64_t{1} << 63) + (std::uint64_t{1} << 23) - 1, -63), {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},
        NarrowCase{"CarryIntoNextBinade", Extended(2.0 - 0x1p-40), {0x82, 0x00, 0x00, 0x00, 0x00, 0x00}},
        NarrowCase{"JustBelowSmallestRoundsUp", kUnderflowThreshold, {0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},
        NarrowCase{"NegativeJustBelowSmallestRoundsUp", -kUnderflowThreshold, {0x01, 0x00, 0x00, 0x00, 0x00, 0x80}},
        NarrowCase{"LargestBelowOverflowRoundsDown", Scaled(~std::uint64_t{0} - (std::uint64_t{1} << 23), 63),
                   {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}}),
    CaseName<NarrowCase>);

// Everything that ends up below 2^-128 is stored as +0: all six bytes zero.
INSTANTIATE_TEST_SUITE_P(
    FlushToZero, Float48Narrow,
    testing::Values(
        NarrowCase{"PlusZero", Extended(0.0), kZeroBytes},
        NarrowCase{"MinusZero", Extended(-0.0), kZeroBytes},
        NarrowCase{"DoubleMinusZero", -0.0, kZeroBytes},
        NarrowCase{"HalfOfSmallest", Extended(0x1p-129), kZeroBytes},
        NarrowCase{"MinusHalfOfSmallest", Extended(-0x1p-129), kZeroBytes},
        NarrowCase{"JustBelowRoundingUp", Extended(0x1p-128 - 0x1p-168), kZeroBytes},
        NarrowCase{"SmallestNormalExtended", kSmallestNormal, kZeroBytes},
        NarrowCase{"ExtendedSubnormal", kSmallestSubnormal, kZeroBytes},
        NarrowCase{"LargestExtendedSubnormal", kLargestSubnormal,
                   kZeroBytes},
        NarrowCase{"NegativeExtendedSubnormal", -Extended::FromBits(false, 0, std::uint64_t{1} << 61), kZeroBytes},
        NarrowCase{"TinyDouble", 1e-300, kZeroBytes},
        NarrowCase{"DoubleSubnormal", -std::numeric_limits<double>::denorm_min(), kZeroBytes}),
    CaseName<NarrowCase>);

// ---------------------------------------------------------------------------
// Too large, infinite or not a number: the store overflows.

struct OverflowCase {
    const char* name;
    Input input;
};

void PrintTo(const OverflowCase& row, std::ostream* os) { *os << row.name; }

class Float48Overflow : public testing::TestWithParam<OverflowCase> {};

TEST_P(Float48Overflow, Throws) {
    try {
        const Float48 stored = NarrowInput(GetParam().input);
        ADD_FAILURE() << "no overflow, stored " << testing::PrintToString(stored);
    } catch (const FloatingPointError& e) {
        EXPECT_EQ(e.fault(), FloatingPointFault::Overflow);
        EXPECT_STREQ(e.what(), "Floating point overflow");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Float48Overflow,
    testing::Values(OverflowCase{"HalfwayAboveLargest", kOverflowThreshold},
                    OverflowCase{"NegativeHalfwayAboveLargest", -kOverflowThreshold},
                    OverflowCase{"TwoToThe127", Pow2(127)},
                    OverflowCase{"LargestExtended", kLargest},
                    OverflowCase{"NegativeLargestExtended", -kLargest},
                    OverflowCase{"PlusInfinity", kInfinity},
                    OverflowCase{"MinusInfinity", -kInfinity},
                    OverflowCase{"NaN", kQuietNaN},
                    OverflowCase{"NegativeNaN", -kQuietNaN},
                    OverflowCase{"LargeDouble", 1e300},
                    OverflowCase{"DoubleInfinity", std::numeric_limits<double>::infinity()},
                    OverflowCase{"DoubleNaN", std::numeric_limits<double>::quiet_NaN()}),
    CaseName<OverflowCase>);

// ---------------------------------------------------------------------------
// A zero exponent byte means zero, whatever the other bytes hold.

class Float48ZeroExponent : public testing::TestWithParam<Float48> {};

TEST_P(Float48ZeroExponent, WidensToPlusZero) {
    const Extended widened = GetParam().Widen();
    EXPECT_TRUE(widened.BitsEqual(Extended{})) << testing::PrintToString(widened);
}

INSTANTIATE_TEST_SUITE_P(Table, Float48ZeroExponent,
                         testing::Values(Float48::FromBytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x00}),
                                         Float48::FromBytes({0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
                                         Float48::FromBytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x80}),
                                         Float48::FromBytes({0x00, 0x01, 0x00, 0x00, 0x00, 0x40})));

TEST(Float48, DefaultIsZero) {
    EXPECT_EQ(Float48{}, Float48::FromBytes(kZeroBytes));
    EXPECT_TRUE(Float48{}.Widen().BitsEqual(Extended{}));
}

// The decimal values the program shows for two common doubles after a store.
TEST(Float48, StoredDoublesReadBackAsRoundedDecimals) {
    struct Case {
        double stored;
        double readBack;
        double tolerance;
    };
    const Case cases[] = {
        {0.1, 0.10000000000002274, 1e-17},
        {4.95, 4.94999999999709, 1e-14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_NEAR(StoreDouble(Float48::Narrow(c.stored).Widen()), c.readBack, c.tolerance);
    }
}

// ---------------------------------------------------------------------------
// Round-trip properties over many random values, with a fixed seed so that a
// failure can be reproduced.

class Float48RoundTrip : public testing::Test {
protected:
    static constexpr int kSamples = 200000;

    std::mt19937_64 rng_{0x46343862u};

    bool RandomSign() { return (rng_() & 1u) != 0; }
    int RandomExponent(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    // An extended value in the binade of 2^exponent with a random sign and all 64
    // significand bits random, except the bits in forcedMask, which are taken
    // from forcedBits.
    Extended RandomExtended(int exponent, std::uint64_t forcedMask = 0, std::uint64_t forcedBits = 0) {
        std::uint64_t significand = rng_();
        significand = (significand & ~forcedMask) | (forcedBits & forcedMask) | (std::uint64_t{1} << 63);
        return Scaled(significand, exponent - 63, RandomSign());
    }

    // The stored value must be the nearest point of the 40-bit grid around v,
    // with exact halves going away from zero. Values outside the range must
    // become zero or overflow.
    static void ExpectStoredNearest(Extended v, const Float48& stored) {
        const Extended w = stored.Widen();
        const Extended mag = Abs(v);
        if (mag < kUnderflowThreshold) {
            EXPECT_EQ(stored, Float48{}) << "v = " << v;
            return;
        }
        // Half a unit of the 40-bit grid in v's binade.
        const Extended half = Pow2(Binade(v) - 40);
        // w and v lie within a factor of two of each other: the difference is exact.
        const Extended error = Abs(w - v);
        EXPECT_LE(error, half) << "v = " << v << ", stored " << testing::PrintToString(stored);
        EXPECT_EQ(w.Negative(), v.Negative()) << "v = " << v;
        if (error == half) {
            EXPECT_GT(Abs(w), mag) << "tie rounded toward zero, v = " << v;
        }
    }

    template <typename Real>
    static void ExpectNarrowsCorrectly(Real value) {
        const Extended v(value);
        if (Abs(v) >= kOverflowThreshold) {
            EXPECT_THROW(Float48::Narrow(value), FloatingPointError) << "v = " << v;
            EXPECT_THROW(Float48::Round(v), FloatingPointError) << "v = " << v;
            return;
        }
        const Float48 stored = Float48::Narrow(value);
        ExpectStoredNearest(v, stored);
        // The one-step rounding the evaluation loops use must agree bit for bit.
        const Extended rounded = Float48::Round(v);
        EXPECT_TRUE(rounded.BitsEqual(stored.Widen())) << "v = " << v;
    }
};

TEST_F(Float48RoundTrip, ExtendedValuesRoundToNearest) {
    // A little past both ends of the range, so the zero and overflow edges get hit too.
    for (int i = 0; i < kSamples && !HasFailure(); ++i) {
        ExpectNarrowsCorrectly(RandomExtended(RandomExponent(-140, 140)));
    }
    // The top binade, where rounding up can overflow, and the one below the
    // smallest, where rounding up can reach 2^-128: all 40 kept bits set.
    const std::uint64_t topBits = ~std::uint64_t{0} << 24;
    for (int i = 0; i < kSamples / 10 && !HasFailure(); ++i) {
        ExpectNarrowsCorrectly(RandomExtended(126, topBits, topBits));
        ExpectNarrowsCorrectly(RandomExtended(-129, topBits, topBits));
    }
}

TEST_F(Float48RoundTrip, ExactHalvesRoundAwayFromZero) {
    // The 24 dropped bits are exactly 1000...0: the value sits halfway between
    // two grid points.
    const std::uint64_t dropped = (std::uint64_t{1} << 24) - 1;
    for (int i = 0; i < kSamples; ++i) {
        const int exponent = RandomExponent(-128, 125);
        const Extended v = RandomExtended(exponent, dropped, std::uint64_t{1} << 23);
        const Extended w = Float48::Narrow(v).Widen();
        ASSERT_EQ(Abs(w) - Abs(v), Pow2(exponent - 40)) << "v = " << v;
    }
}

TEST_F(Float48RoundTrip, DoublesRoundToNearest) {
    for (int i = 0; i < kSamples && !HasFailure(); ++i) {
        // 53 random significand bits, the top one set.
        const std::uint64_t significand = (rng_() >> 11) | (std::uint64_t{1} << 52);
        const double magnitude = std::ldexp(static_cast<double>(significand), RandomExponent(-140, 140) - 52);
        ExpectNarrowsCorrectly(RandomSign() ? -magnitude : magnitude);
    }
}

TEST_F(Float48RoundTrip, WideningThenNarrowingKeepsBytes) {
    for (int i = 0; i < kSamples; ++i) {
        Bytes raw{};
        const std::uint64_t bits = rng_();
        for (std::size_t b = 0; b < raw.size(); ++b) raw[b] = static_cast<std::uint8_t>(bits >> (8 * b));
        if (raw[0] == 0) raw[0] = 1;
        const Float48 original = Float48::FromBytes(raw);
        const Extended widened = original.Widen();

        // The value straight from the layout, built with integer arithmetic and
        // exact scaling, independently of how Widen assembles the bits.
        const std::uint32_t word = static_cast<std::uint32_t>(raw[2]) | static_cast<std::uint32_t>(raw[3]) << 8 |
                                   static_cast<std::uint32_t>(raw[4]) << 16 | static_cast<std::uint32_t>(raw[5]) << 24;
        const std::uint64_t significand =
            (std::uint64_t{1} << 39) | (std::uint64_t{word & 0x7FFFFFFFu} << 8) | raw[1];
        const Extended expected = Scaled(significand, raw[0] - 129 - 39, (word >> 31) != 0);
        ASSERT_TRUE(widened.BitsEqual(expected)) << testing::PrintToString(original);

        ASSERT_EQ(Float48::Narrow(widened), original);
    }
}

}  // namespace
}  // namespace lagrange
