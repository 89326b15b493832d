// The fast Draw settles a step from its double estimate unless the estimate
// lies within kTurnMargin units of a turn of the six-byte rounding; that is
// only safe while every estimate stays within its bound of the exact step.
// These tests measure that distance on millions of steps, drawn to reach what
// makes an estimate worst (nodes close together and far apart, magnitudes at
// the ends of the six-byte range, differences that lose most of their bits,
// significands at the ends of their binade, sums that nearly cancel), and then
// search from the worst step found for still worse ones nearby.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>
#include <limits>

#include "extended.h"
#include "sample_estimates.h"

namespace lagrange {
namespace {

using namespace estimates;

// Distance between an estimate and the exact value, in units of the
// estimate's last place. The two lie within a factor of two of each other, so
// their extended difference is exact.
double UnitsApart(double estimate, Extended exact) {
    const double difference = ToDouble(Subtract(Extended(estimate), exact).value).value;
    return std::ldexp(std::fabs(difference), 52 - std::ilogb(estimate));
}

bool SameBits(double a, double b) { return BitsOf(a) == BitsOf(b); }

// The basis step's estimate as the Draw computes it, in vector lanes: every
// lane of the vector gets the same operands and must come out as the scalar
// estimate (which the Draw's settling of undecided lanes recomputes).
double LaneStepEstimate(double x, double xj, double xi, double L) {
    using Doubles = Lanes::Doubles;
    const double inverse = Reciprocal(xi, xj);
    const Doubles lanes = StepEstimate(Difference(Doubles{} + x, xj), Doubles{} + L, inverse);
    const double scalar = StepEstimate(Difference(x, xj), L, inverse);
    for (std::size_t k = 0; k < Lanes::kWidth; ++k) {
        if (!SameBits(lanes[k], scalar)) {
            ADD_FAILURE() << "lane " << k << " differs from the scalar estimate at " << x << ", " << xj << ", " << xi
                          << ", " << L;
        }
    }
    return lanes[0];
}

// A basis step: x, x_j, x_i, L. The exact step is the extended computation of
// the plain loop, L := ((x - x_j) * L) / (x_i - x_j), before the six-byte
// rounding. Negative where the Draw does not use the estimate at all (zero).
using StepOperands = std::array<double, 4>;
double StepUnits(const StepOperands& v) {
    const auto [x, xj, xi, L] = v;
    if (xi == xj) return -1.0;
    const double estimate = LaneStepEstimate(x, xj, xi, L);
    if (!std::isnormal(estimate)) return -1.0;
    const Extended exact = Divide(Multiply(Subtract(Extended(x), Extended(xj)).value, Extended(L)).value,
                                  Subtract(Extended(xi), Extended(xj)).value)
                               .value;
    return UnitsApart(estimate, exact);
}

// A sum step: L, y_i, sum; sum := L * y_i + sum. Negative where the Draw does
// not use the estimate: the sum cancels, or is zero.
using SumOperands = std::array<double, 3>;
double SumUnits(const SumOperands& v) {
    const auto [L, y, sum] = v;
    const SumEstimate estimate = EstimateSum(L, y, sum);
    if (estimate.cancels || !std::isnormal(estimate.value)) return -1.0;
    const Extended exact = Add(Multiply(Extended(L), Extended(y)).value, Extended(sum)).value;
    return UnitsApart(estimate.value, exact);
}

// A sum step as the Draw's lanes estimate it: L, y_i, sum. Returns the
// distance of the estimate from the exact step as a fraction of the distance
// the lanes allow it; negative where the lanes do not use the estimate (the
// sum cancels too far, or is zero).
double LaneSumShare(const SumOperands& v) {
    using Doubles = Lanes::Doubles;
    const auto [L, y, sum] = v;
    const SumLanes<Lanes> estimate = EstimateSumLanes<Lanes>(Doubles{} + L, y, Doubles{} + sum);
    const auto tooFar = SumLanesCancelTooFar<Lanes>(estimate);
    const Doubles allowance = SumLaneAllowance<Lanes>(estimate);
    for (std::size_t k = 1; k < Lanes::kWidth; ++k) {
        if (!SameBits(estimate.value[k], estimate.value[0])) ADD_FAILURE() << "the lanes differ at " << L << ", " << y << ", " << sum;
    }
    if (tooFar[0] != 0 || estimate.value[0] == 0.0) return -1.0;
    const Extended exact = Add(Multiply(Extended(L), Extended(y)).value, Extended(sum)).value;
    const double distance = std::fabs(ToDouble(Subtract(Extended(estimate.value[0]), exact).value).value);
    return distance / allowance[0];
}

// Random six-byte values (doubles with 40-bit significands, binades -128..126)
// of the shapes that stress an estimate. Every draw from the generator is a
// statement of its own, so that every compiler draws the same values: the
// operands of one expression are evaluated in different orders.
class SixByteValues {
public:
    explicit SixByteValues(std::uint64_t seed) : rng_(seed) {}

    int Between(int low, int high) { return low + static_cast<int>(rng_() % static_cast<std::uint64_t>(high - low + 1)); }
    bool OneIn(int n) { return Between(1, n) == 1; }

    // 39 fraction bits: random, or next to 1 or next to 2, where the rounding
    // errors of results are largest compared with their own last place.
    std::uint64_t Fraction() {
        constexpr std::uint64_t kAll = (std::uint64_t{1} << 39) - 1;
        const int shape = Between(0, 3);
        const std::uint64_t mask = shape < 2 ? kAll >> Between(0, 38) : kAll;
        const std::uint64_t bits = rng_() & mask;
        return shape == 1 ? kAll - bits : bits;
    }

    double Value(int binade) {
        const double magnitude = std::ldexp(static_cast<double>((std::uint64_t{1} << 39) | Fraction()), binade - 39);
        return OneIn(2) ? -magnitude : magnitude;
    }

    // In the binades a step's operand takes: mostly the drawing's, now and
    // then anywhere in the six-byte range, at times at its very ends.
    double Operand() {
        switch (Between(0, 5)) {
            case 0: return Value(Between(-128, 126));
            case 1: return Value(OneIn(2) ? Between(-128, -120) : Between(118, 126));
            default: return Value(Between(-12, 3));
        }
    }

    // The nearest value on the 40-bit grid.
    static double Nearest(double v) {
        const int binade = std::ilogb(v);
        return std::ldexp(std::round(std::ldexp(v, 39 - binade)), binade - 39);
    }

    // A six-byte value `units` steps of the 40-bit grid away from v (in v's
    // binade), so that their difference keeps only a few bits.
    static double Beside(double v, int units) { return v + std::ldexp(static_cast<double>(units), std::ilogb(v) - 39); }

    // v with some of its lowest fraction bits flipped, in the same binade.
    double Nudged(double v) {
        const int binade = std::ilogb(v);
        const auto significand = static_cast<std::int64_t>(std::ldexp(v, 39 - binade));
        const int width = Between(1, 20);
        const auto flips = static_cast<std::int64_t>(rng_() & ((std::uint64_t{1} << width) - 1));
        const std::int64_t nudged = significand ^ flips;
        const std::int64_t magnitude = nudged < 0 ? -nudged : nudged;
        if (magnitude < (std::int64_t{1} << 39) || magnitude >= (std::int64_t{1} << 40)) return v;
        return std::ldexp(static_cast<double>(nudged), binade - 39);
    }

private:
    std::mt19937_64 rng_;
};

template <std::size_t N>
std::string Describe(const std::array<double, N>& v) {
    std::string text;
    for (double d : v) {
        char part[32];
        std::snprintf(part, sizeof part, "%s%a", text.empty() ? "" : ", ", d);
        text += part;
    }
    return text;
}

// From the worst operands found, nudges the low bits of one or two of them at
// a time and keeps what moves the estimate further off. Every step tried must
// stay within the bound. Returns the largest distance reached.
template <std::size_t N>
double ClimbFrom(std::array<double, N>& worst, double worstUnits, double (*units)(const std::array<double, N>&),
                 double bound, SixByteValues& values, int tries) {
    for (int k = 0; k < tries; ++k) {
        std::array<double, N> candidate = worst;
        for (int changes = values.Between(1, 2); changes > 0; --changes) {
            double& operand = candidate[static_cast<std::size_t>(values.Between(0, static_cast<int>(N) - 1))];
            operand = values.Nudged(operand);
        }
        const double distance = units(candidate);
        EXPECT_LE(distance, bound) << Describe(candidate);
        if (distance > bound) break;
        if (distance > worstUnits) {
            worstUnits = distance;
            worst = candidate;
        }
    }
    return worstUnits;
}

TEST(SampleEstimateBound, BasisStepEstimateStaysWithinItsBound) {
    SixByteValues values(0xB0D5EED5u);
    StepOperands worst{};
    double worstUnits = -1.0;
    long long measured = 0;
    long long inSixByteRange = 0;
    for (int k = 0; k < 2'000'000; ++k) {
        double x = values.Operand();
        double xj = values.Operand();
        double xi = values.Operand();
        switch (values.Between(0, 4)) {
            case 0:  // the drawing's own scale
                x = values.Value(values.Between(-8, 2));
                xj = values.Value(values.Between(-8, 2));
                xi = values.Value(values.Between(-8, 2));
                break;
            case 1:  // nodes close together: a divisor of a few bits
                xi = SixByteValues::Beside(xj, values.Between(-3000, 3000));
                break;
            case 2:  // the sample next to a node: a difference of a few bits
                x = SixByteValues::Beside(xj, values.Between(-3000, 3000));
                break;
            case 3:  // nodes far apart in magnitude: the differences round
                xj = values.Value(values.Between(-60, -12));
                x = values.Value(values.Between(-4, 3));
                xi = values.Value(values.Between(-4, 3));
                if (values.OneIn(2)) std::swap(x, xj);
                break;
            default:  // anywhere in the six-byte range
                break;
        }
        const StepOperands step{x, xj, xi, values.Operand()};
        const double units = StepUnits(step);
        if (units < 0) continue;
        ++measured;
        const int binade = std::ilogb(LaneStepEstimate(x, xj, xi, step[3]));
        if (binade >= -128 && binade <= 126) ++inSixByteRange;
        ASSERT_LE(units, kStepErrorBound) << "x, x_j, x_i, L = " << Describe(step);
        if (units > worstUnits) {
            worstUnits = units;
            worst = step;
        }
    }
    // Most of the steps must be ones the Draw settles from their estimate.
    EXPECT_GT(inSixByteRange, measured / 2);
    const double drawnUnits = worstUnits;
    worstUnits = ClimbFrom(worst, worstUnits, StepUnits, kStepErrorBound, values, 300'000);
    RecordProperty("largest_units", std::to_string(worstUnits));
    std::printf("%lld basis steps (%lld in the six-byte range): at most %.4f units apart; searching on from the "
                "worst, %.4f at x, x_j, x_i, L = %s\n",
                measured, inSixByteRange, drawnUnits, worstUnits, Describe(worst).c_str());
}

TEST(SampleEstimateBound, SumStepEstimateStaysWithinItsBoundUnlessItCancels) {
    SixByteValues values(0x5E77BE57u);
    SumOperands worst{};
    double worstUnits = -1.0;
    long long measured = 0;
    long long nearCheck = 0;
    for (int k = 0; k < 2'000'000; ++k) {
        const double L = values.Operand();
        const double y = values.Value(values.Between(-8, 3));
        double sum = values.Operand();
        const double product = L * y;
        const bool nearTheCheck = values.OneIn(2) && std::fabs(product) < 0x1p124 && std::fabs(product) > 0x1p-125;
        if (nearTheCheck) {
            // A sum of the other sign at about a third of the product, or at
            // about three times it: the largest cancellation the check lets
            // through. Nudged a few units either side of the check.
            const double ratio = values.OneIn(2) ? 1.0 / 3.0 : 3.0;
            sum = SixByteValues::Beside(SixByteValues::Nearest(-product * ratio), values.Between(-40, 40));
        }
        const SumOperands step{L, y, sum};
        const double units = SumUnits(step);
        if (units < 0) continue;
        ++measured;
        if (nearTheCheck) ++nearCheck;
        ASSERT_LE(units, kSumErrorBound) << "L, y, sum = " << Describe(step);
        if (units > worstUnits) {
            worstUnits = units;
            worst = step;
        }
    }
    EXPECT_GT(nearCheck, measured / 10) << "too few sums came near the cancellation check";
    const double drawnUnits = worstUnits;
    worstUnits = ClimbFrom(worst, worstUnits, SumUnits, kSumErrorBound, values, 300'000);
    RecordProperty("largest_units", std::to_string(worstUnits));
    std::printf("%lld sum steps (%lld near the cancellation check): at most %.4f units apart; searching on from the "
                "worst, %.4f at L, y, sum = %s\n",
                measured, nearCheck, drawnUnits, worstUnits, Describe(worst).c_str());
}

TEST(SampleEstimateBound, LaneSumEstimateStaysWithinItsAllowance) {
    SixByteValues values(0x1A4E5u);
    SumOperands worst{};
    double worstShare = -1.0;
    long long measured = 0;
    long long cancelling = 0;
    for (int k = 0; k < 2'000'000; ++k) {
        const double L = values.Operand();
        const double y = values.Value(values.Between(-8, 3));
        double sum = values.Operand();
        const double product = L * y;
        const bool cancel = values.OneIn(2) && std::fabs(product) < 0x1p124 && std::fabs(product) > 0x1p-125;
        if (cancel) {
            // A sum of the other sign that cancels all but a part of the
            // product between a half and the 1/512 the lanes still take:
            // their allowance then reaches hundreds of units.
            const double kept = std::ldexp(1.0, -values.Between(1, 9));
            sum = SixByteValues::Beside(SixByteValues::Nearest(-product * (1 - kept)), values.Between(-40, 40));
        }
        const SumOperands step{L, y, sum};
        const double share = LaneSumShare(step);
        if (share < 0) continue;
        ++measured;
        if (cancel) ++cancelling;
        ASSERT_LE(share, 1.0) << "L, y, sum = " << Describe(step);
        if (share > worstShare) {
            worstShare = share;
            worst = step;
        }
    }
    EXPECT_GT(cancelling, measured / 10) << "too few sums cancelled";
    const double drawnShare = worstShare;
    worstShare = ClimbFrom(worst, worstShare, LaneSumShare, 1.0, values, 300'000);
    RecordProperty("largest_share", std::to_string(worstShare));
    std::printf("%lld sum steps in lanes (%lld cancelling): at most %.4f of the allowance; searching on from the "
                "worst, %.4f at L, y, sum = %s\n",
                measured, cancelling, drawnShare, worstShare, Describe(worst).c_str());
}

// The lanes' rounding and test, word operations on the bits, against the
// scalar RoundToSixBytes: a lane the lanes decide is decided by the scalar
// test too, with the same six-byte value; a lane they leave undecided is one
// the scalar test leaves undecided, or lies in the top binade of the range or
// just below its bottom, which the lanes leave to the exact step. The same
// with zeros left to the exact step.
TEST(SampleEstimateBound, LaneRoundingDecidesAsTheScalarOne) {
    using Doubles = Lanes::Doubles;
    const double kTop = std::ldexp(1.0, 126);
    std::vector<double> cases = {0.0, -0.0, 1.0, -1.0, 0x1p-128, -0x1p-128, 0x1p-129, 0x1.ffffffffffp-129,
                                 0x1.fffffffffffffp-129, kTop, -kTop, 0x1.fffffffffp+126, 0x1.ffffffffff8p+126,
                                 0x1p127, std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::denorm_min(), 0x1p-1022, 0x1p-300, 0x1p+300};
    // Every value of the dropped bits around the turn, in a few binades and
    // both signs; and the ends of the dropped bits' range.
    for (const double base : {1.0, -1.5, 0x1.8p-100, -0x1p+100, 0x1.23456789ap-128, 0x1.fffffffffp+125}) {
        const std::uint64_t bits = BitsOf(base) & ~kDroppedMask;
        for (std::uint64_t dropped = kDroppedHalf - 40; dropped <= kDroppedHalf + 40; ++dropped) {
            cases.push_back(DoubleOf(bits | dropped));
        }
        static constexpr std::uint64_t kEnds[] = {0, 1, kDroppedMask - 1, kDroppedMask};
        for (const std::uint64_t dropped : kEnds) cases.push_back(DoubleOf(bits | dropped));
    }
    static constexpr std::uint64_t kMargins[] = {0, 2, kTurnMargin};
    for (const std::uint64_t margin : kMargins) {
        const LaneTurnTest<Lanes> test(margin);
        int undecided = 0;
        for (const double value : cases) {
            Doubles stored;
            const auto flags = RoundLanesToSixBytes<Lanes>(Doubles{} + value, stored, test);
            double scalar = 0.0;
            const bool scalarDecides = RoundToSixBytes(value, scalar, margin);
            const bool lanesDecide = (flags[0] | flags[1]) == 0;
            for (std::size_t k = 1; k < Lanes::kWidth; ++k) {
                EXPECT_EQ(flags[2 * k] | flags[2 * k + 1], flags[0] | flags[1]) << "lanes disagree at " << value;
            }
            // Without zeros decided, a zero is left to the exact step and
            // every other value is decided alike.
            Doubles storedWithoutZeros;
            const auto flagsWithoutZeros =
                RoundLanesToSixBytes<Lanes, false>(Doubles{} + value, storedWithoutZeros, test);
            const bool decidedWithoutZeros = (flagsWithoutZeros[0] | flagsWithoutZeros[1]) == 0;
            if (value == 0.0) {
                EXPECT_TRUE(lanesDecide) << "zero";
                EXPECT_EQ(stored[0], 0.0);
                EXPECT_FALSE(decidedWithoutZeros) << "zero";
                continue;
            }
            EXPECT_EQ(decidedWithoutZeros, lanesDecide) << std::hexfloat << value;
            if (lanesDecide) {
                EXPECT_TRUE(SameBits(storedWithoutZeros[0], stored[0])) << std::hexfloat << value;
            }
            if (lanesDecide) {
                EXPECT_TRUE(scalarDecides) << std::hexfloat << value << " margin " << margin;
                EXPECT_TRUE(SameBits(stored[0], scalar)) << std::hexfloat << value << ": " << stored[0] << " instead of "
                                                         << scalar;
            } else {
                ++undecided;
                EXPECT_TRUE(!scalarDecides || std::fabs(value) >= kTop || std::fabs(value) < 0x1p-128)
                    << std::hexfloat << value << " margin " << margin;
            }
        }
        // Near-turn values must be left undecided with a margin: the table
        // holds 2 * margin + 1 of them in each binade.
        EXPECT_GE(undecided, static_cast<int>(6 * (2 * margin + 1))) << "margin " << margin;
    }
}

}  // namespace
}  // namespace lagrange
