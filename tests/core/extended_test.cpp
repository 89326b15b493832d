// The software extended arithmetic: a few exactly known results, and the places
// where it raises the x87 unit's faults.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "extended.h"
#include "extended_values.h"
#include "fault_of.h"
#include "fp_error.h"

namespace lagrange {
namespace {

using namespace testvalues;
using testing::FaultOf;

// Results are compared by their bits, so the sign of a zero and the last significand bit both
// count.
TEST(Extended, KnownResultsBitForBit) {
    struct Case {
        const char* what;
        Extended result;
        Extended expected;
    };
    // Every operand is built from exact integers, so only the operation under test rounds.
    const Extended one(1), three(3);
    const std::vector<Case> cases{
        // 1/3 = 0.AAAA... rounds up in its last bit.
        {"1 / 3", one / three, Extended::FromBits(false, kExtendedBias - 2, 0xAAAAAAAAAAAAAAABu)},
        {"2 / 3", Extended(2) / three, Extended::FromBits(false, kExtendedBias - 1, 0xAAAAAAAAAAAAAAABu)},
        // 1 + 2^-64 is a tie between 1 and 1 + 2^-63: to even gives 1.
        {"1 + 2^-64", one + Pow2(-64), one},
        // 1 + 3 * 2^-65 lies above the halfway point: up.
        {"1 + 3 * 2^-65", one + Scaled(3, -65), Scaled((std::uint64_t{1} << 63) + 1, -63)},
        // Cancellation leaves the difference exact.
        {"(1 + 2^-63) - 1", Scaled((std::uint64_t{1} << 63) + 1, -63) - one, Pow2(-63)},
        {"x - x is +0", Extended(-2.5) - Extended(-2.5), Extended{}},
        {"-0 + -0 is -0", Extended(-0.0) + Extended(-0.0), Extended(-0.0)},
        {"-0 * 5 is -0", Extended(-0.0) * Extended(5), Extended(-0.0)},
        // Tiny results become subnormal, rounded once at their own precision.
        {"smallest normal / 2", kSmallestNormal / Extended(2), Extended::FromBits(false, 0, std::uint64_t{1} << 62)},
        {"smallest subnormal / 2 ties to 0", kSmallestSubnormal / Extended(2), Extended{}},
        {"3 * smallest subnormal / 2 ties to even", Scaled(3, 0) * kSmallestSubnormal / Extended(2),
         Extended::FromBits(false, 0, 2)},
        {"largest subnormal + smallest subnormal is normal", kLargestSubnormal + kSmallestSubnormal, kSmallestNormal},
        // The world mapping's own numbers.
        {"500 / 12", Extended(500) / Extended(12), Extended::FromBits(false, kExtendedBias + 5, 0xA6AAAAAAAAAAAAABu)},
    };
    // BitsEqual is used rather than ==, which counts +0 and -0 as equal (see ComparesAsNumbers)
    // and would hide a wrong zero sign.
    for (const Case& c : cases) {
        EXPECT_TRUE(c.result.BitsEqual(c.expected)) << c.what << ": " << c.result << " instead of " << c.expected;
    }
}

TEST(Extended, ConvertsDoublesAndIntegersExactly) {
    // A double's 53-bit significand takes the top bits of the 64-bit one, and the rest stays zero,
    // so the conversion is exact.
    EXPECT_TRUE(Extended(0.1).BitsEqual(Extended::FromBits(false, kExtendedBias - 4, 0xCCCCCCCCCCCCD000u)));
    // The smallest subnormal double, 2^-1074, is an ordinary exact power of two here.
    EXPECT_TRUE(Extended(std::numeric_limits<double>::denorm_min()).BitsEqual(Pow2(-1074)));
    EXPECT_TRUE(Extended(-7).BitsEqual(Extended(-7.0)));
    // -2^63 needs all 64 significand bits' range exactly; the third argument of Scaled sets the
    // sign.
    EXPECT_TRUE(Extended::FromInt64(std::numeric_limits<std::int64_t>::min()).BitsEqual(Scaled(1, 63, true)));
    // Each value goes in and back out to the same double, subnormal -1e-310 included.
    for (const double d : {0.1, -4.95, 1e300, -1e-310, 2337.504}) EXPECT_EQ(StoreDouble(Extended(d)), d);
}

TEST(Extended, ComparesAsNumbers) {
    EXPECT_EQ(Extended(0.0), Extended(-0.0));
    EXPECT_LT(Extended(-3), Extended(-2));
    EXPECT_LT(kSmallestSubnormal, kSmallestNormal);
    EXPECT_GT(kInfinity, kLargest);
    EXPECT_LT(-kInfinity, -kLargest);
    // A NaN is unordered: it is not equal to itself and is neither below nor above 1.
    EXPECT_FALSE(kQuietNaN == kQuietNaN);
    EXPECT_FALSE(kQuietNaN < Extended(1) || kQuietNaN > Extended(1));
}

// A nonzero value over a zero of either sign is division by zero, while 0 / 0 is invalid. Any NaN
// operand, even a quiet one, is invalid here, and infinity over a finite value is no fault.
TEST(Divide, FaultsAsTheX87UnitRaisesThem) {
    struct Case {
        Extended a, b;
        std::optional<FloatingPointFault> fault;
    };
    const std::vector<Case> cases{
        {Extended(1), Extended(0), FloatingPointFault::DivisionByZero},
        {Extended(-3), Extended(-0.0), FloatingPointFault::DivisionByZero},
        {Extended(0), Extended(0), FloatingPointFault::InvalidOperation},
        {kQuietNaN, Extended(0), FloatingPointFault::InvalidOperation},
        {kQuietNaN, Extended(2), FloatingPointFault::InvalidOperation},
        {Extended(2), kQuietNaN, FloatingPointFault::InvalidOperation},
        {kInfinity, -kInfinity, FloatingPointFault::InvalidOperation},
        {kInfinity, Extended(2), std::nullopt},
        {kLargest, Pow2(-100), FloatingPointFault::Overflow},
        {Extended(1), Extended(3), std::nullopt},
    };
    for (const Case& c : cases) {
        // FaultOf returns no value when the action completed without a fault.
        EXPECT_EQ(FaultOf([&] { (void)(c.a / c.b); }), c.fault) << c.a << " / " << c.b;
    }
}

TEST(Arithmetic, FaultsAsTheX87UnitRaisesThem) {
    EXPECT_EQ(FaultOf([] { (void)(kInfinity - kInfinity); }), FloatingPointFault::InvalidOperation);
    EXPECT_EQ(FaultOf([] { (void)(kInfinity * Extended(0)); }), FloatingPointFault::InvalidOperation);
    EXPECT_EQ(FaultOf([] { (void)(kLargest + kLargest); }), FloatingPointFault::Overflow);
    EXPECT_EQ(FaultOf([] { (void)(kLargest * Extended(-2)); }), FloatingPointFault::Overflow);
    // Underflow is silent.
    EXPECT_EQ(FaultOf([] { (void)(kSmallestNormal * kSmallestNormal); }), std::nullopt);
}

TEST(StoreDouble, OverflowsOnlyForFiniteValuesBeyondTheDoubleRange) {
    EXPECT_EQ(FaultOf([] { StoreDouble(Pow2(1024)); }), FloatingPointFault::Overflow);
    // Just below the halfway point to 2^1024 still rounds to the largest double.
    EXPECT_EQ(StoreDouble(Scaled(0xFFFFFFFFFFFFFBFFu, 960)), std::numeric_limits<double>::max());
    // Exactly halfway: to even picks 2^1024, since the largest double's significand is odd, so the
    // store overflows.
    EXPECT_EQ(FaultOf([] { StoreDouble(Scaled(0xFFFFFFFFFFFFFC00u, 960)); }), FloatingPointFault::Overflow);
    EXPECT_EQ(FaultOf([] { StoreDouble(kQuietNaN); }), FloatingPointFault::InvalidOperation);
    EXPECT_EQ(FaultOf([] { StoreDouble(kInfinity); }), std::nullopt);
    EXPECT_EQ(StoreDouble(Extended(1) / Extended(10)), 0.1);
    // Subnormal doubles are rounded once, at their own precision.
    EXPECT_EQ(StoreDouble(Scaled(3, -1076)), std::numeric_limits<double>::denorm_min());
    // 3 * 2^-1075 is 1.5 of the smallest subnormal: a tie that goes to the even multiple, 2.
    EXPECT_EQ(StoreDouble(Scaled(3, -1075)), 2 * std::numeric_limits<double>::denorm_min());
}

TEST(RoundToInt32, TiesToEvenWithinTheRangeAndInvalidBeyond) {
    struct Case {
        Extended value;
        std::int32_t rounded;
    };
    const std::vector<Case> inRange{
        {Extended(0.5), 0},          {Extended(1.5), 2},       {Extended(2.5), 2},
        {Extended(-2.5), -2},        {Extended(497.5), 498},   {Extended(0.49999999999999994), 0},
        {Extended(2147483647.4), 2147483647}, {Extended(-2147483648.0), -2147483647 - 1}};
    for (const Case& c : inRange) EXPECT_EQ(RoundToInt32(c.value), c.rounded) << c.value;
    // 2147483647.5 rounds to the even 2147483648, and -2147483648.6 rounds to -2147483649; both
    // lie outside the 32-bit range and are invalid, as are infinity and NaN.
    for (const Extended beyond : {Extended(2147483647.5), Extended(-2147483648.6), Extended(6e9), kInfinity,
                                  kQuietNaN}) {
        EXPECT_EQ(FaultOf([&] { RoundToInt32(beyond); }), FloatingPointFault::InvalidOperation) << beyond;
    }
}

}  // namespace
}  // namespace lagrange
