// The places where extended arithmetic raises the x87 unit's faults.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

#include "extended.h"
#include "fp_error.h"

namespace lagrange {
namespace {

constexpr long double kInf = std::numeric_limits<long double>::infinity();
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();

template <typename F>
std::optional<FloatingPointFault> FaultOf(F&& f) {
    try {
        f();
    } catch (const FloatingPointError& error) {
        return error.fault();
    }
    return std::nullopt;
}

TEST(Divide, FaultsAsTheX87UnitRaisesThem) {
    struct Case {
        long double a, b;
        std::optional<FloatingPointFault> fault;
    };
    const std::vector<Case> cases{
        {1.0L, 0.0L, FloatingPointFault::DivisionByZero},
        {-3.0L, -0.0L, FloatingPointFault::DivisionByZero},
        {0.0L, 0.0L, FloatingPointFault::InvalidOperation},
        {kNaN, 0.0L, FloatingPointFault::InvalidOperation},
        {kNaN, 2.0L, FloatingPointFault::InvalidOperation},
        {2.0L, kNaN, FloatingPointFault::InvalidOperation},
        {kInf, -kInf, FloatingPointFault::InvalidOperation},
        {kInf, 2.0L, std::nullopt},
        {1.0L, 3.0L, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FaultOf([&] { Divide(c.a, c.b); }), c.fault) << c.a << " / " << c.b;
    }
    // The quotient is the extended one, not a double's.
    EXPECT_EQ(Divide(1.0L, 3.0L), 1.0L / 3.0L);
    EXPECT_NE(static_cast<long double>(static_cast<double>(Divide(1.0L, 3.0L))), Divide(1.0L, 3.0L));
}

TEST(StoreDouble, OverflowsOnlyForFiniteValuesBeyondTheDoubleRange) {
    EXPECT_EQ(FaultOf([] { StoreDouble(1e309L); }), FloatingPointFault::Overflow);
    EXPECT_EQ(FaultOf([] { StoreDouble(kNaN); }), FloatingPointFault::InvalidOperation);
    EXPECT_EQ(FaultOf([] { StoreDouble(kInf); }), std::nullopt);
    EXPECT_EQ(StoreDouble(0.1L), 0.1);
}

TEST(RoundToInt32, TiesToEvenWithinTheRangeAndInvalidBeyond) {
    struct Case {
        long double value;
        std::int32_t rounded;
    };
    const std::vector<Case> inRange{{0.5L, 0},  {1.5L, 2},  {2.5L, 2},  {-2.5L, -2},
                                    {497.5L, 498}, {2147483647.4L, 2147483647}, {-2147483648.0L, -2147483647 - 1}};
    for (const Case& c : inRange) EXPECT_EQ(RoundToInt32(c.value), c.rounded) << c.value;
    for (const long double beyond : {2147483647.5L, -2147483648.6L, 6e9L, kInf, kNaN}) {
        EXPECT_EQ(FaultOf([&] { RoundToInt32(beyond); }), FloatingPointFault::InvalidOperation) << beyond;
    }
}

}  // namespace
}  // namespace lagrange
