// The double-double basis step against the exact one, on the steps it is
// asked about: those the double estimate leaves undecided. Where it decides,
// it must decide as the exact step does, to the bit; it must decide nearly all
// of them, or the Draw gains nothing; and it must leave alone the steps whose
// outcome only the extended format's own roundings settle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "exact_steps.h"
#include "float48.h"
#include "refined_step.h"
#include "sample_estimates.h"

namespace lagrange {
namespace {

using namespace estimates;

double SixBytes(double value) { return StoreDouble(Float48::Narrow(value).Widen()); }

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Step {
    double x, xj, xi, L;
};

std::string Describe(const Step& s) {
    char text[160];
    std::snprintf(text, sizeof text, "x %a, xj %a, xi %a, L %a", s.x, s.xj, s.xi, s.L);
    return text;
}

// The exact step's result; nothing where it overflows.
std::optional<double> Exact(const Step& s) {
    bool overflow = false;
    const double result = ExactStep(s.x, Extended(s.xj), Extended(s.xi), s.L, overflow);
    if (overflow) return std::nullopt;
    return result;
}

// Whether the double estimate, as the lanes and the scalar loop compute it,
// leaves the step undecided (and is not zero, which needs no settling).
bool EstimateLeavesUndecided(const Step& s) {
    const double estimate = StepEstimate(Difference(s.x, s.xj), s.L, Reciprocal(s.xi, s.xj));
    double stored = 0.0;
    return estimate != 0.0 && !RoundToSixBytes(estimate, stored);
}

struct Tally {
    long undecided = 0;    // by the estimate
    long overflowing = 0;  // of those, steps that overflow: left to the exact step
    long refined = 0;      // of the others, decided here
};

// Draws steps until `wanted` of them are undecided by the estimate, and
// checks each against the exact step.
template <class Draw>
Tally CheckUndecidedSteps(Draw draw, long wanted) {
    Tally tally;
    while (tally.undecided < wanted) {
        const Step step = draw();
        if (step.x == step.xj || step.xi == step.xj || !EstimateLeavesUndecided(step)) continue;
        ++tally.undecided;
        const std::optional<double> refined =
            RefinedStep(step.x, step.xj, step.xi, step.L, Reciprocal(step.xi, step.xj));
        const std::optional<double> exact = Exact(step);
        if (!exact) {
            ++tally.overflowing;
            EXPECT_FALSE(refined.has_value()) << "decided an overflowing step: " << Describe(step);
        }
        if (!refined || !exact) continue;
        ++tally.refined;
        if (!SameBits(*refined, *exact)) {
            ADD_FAILURE() << Describe(step) << std::hexfloat << ": " << *refined << " instead of " << *exact;
        }
        if (::testing::Test::HasFailure()) break;
    }
    return tally;
}

// Steps of every magnitude the Draw meets, with full 40-bit significands. Of
// the quotients within 8 units of a 53-bit last place of a turn (those the
// estimate leaves), about one in 1,500 lies within the allowance of it; the
// rest must be decided here.
TEST(RefinedStep, DecidesStepsOfFullSignificandsAsTheExactStep) {
    std::mt19937_64 rng(0x2EF1AEDu);
    const auto value = [&](int lowest, int highest) {
        const double unit = static_cast<double>(rng() >> 11) * 0x1p-53 + 0.5;
        const int exponent = lowest + static_cast<int>(rng() % static_cast<std::uint64_t>(highest - lowest + 1));
        return SixBytes((rng() & 1 ? -unit : unit) * std::ldexp(1.0, exponent));
    };
    const Tally tally = CheckUndecidedSteps(
        [&] { return Step{value(-4, 3), value(-4, 3), value(-4, 3), value(-120, 120)}; }, 10'000);
    RecordProperty("refined", std::to_string(tally.refined));
    EXPECT_GT(tally.overflowing, 100) << "the steps should reach past the range too";
    EXPECT_GE(tally.refined, (tally.undecided - tally.overflowing) * 995 / 1000)
        << tally.refined << " of " << tally.undecided - tally.overflowing;
}

// Presses on a coarse binary grid give short significands, whose quotients lie
// exactly on turns again and again; those the exact step computes without
// rounding are decided here, away from zero.
TEST(RefinedStep, DecidesExactTiesOfShortSignificands) {
    std::mt19937_64 rng(0x71E5u);
    const auto grid = [&](int steps, int scale) {
        const auto span = static_cast<std::uint64_t>(2 * steps + 1);
        return std::ldexp(static_cast<double>(static_cast<int>(rng() % span) - steps), -scale);
    };
    const Tally tally = CheckUndecidedSteps(
        [&] {
            Step step{grid(64, 3), grid(64, 3), grid(64, 3), SixBytes(grid(1 << 20, 10) * grid(1 << 19, 11))};
            if (step.L == 0.0) step.L = 1.0;
            return step;
        },
        5'000);
    RecordProperty("refined", std::to_string(tally.refined));
    EXPECT_GE(tally.refined, (tally.undecided - tally.overflowing) * 9 / 10)
        << tally.refined << " of " << tally.undecided - tally.overflowing;
}

// Steps written out: what each must come to, and whether the double-double
// step may decide it.
TEST(RefinedStep, CraftedSteps) {
    const double kTop = std::ldexp(1.0, 126);
    struct Case {
        const char* what;
        Step step;
        bool decided;
    };
    const Case cases[] = {
        // (1 + 2^-40) * 1 / 1: exactly on the turn, every rounding exact; away
        // from zero, to 1 + 2^-39.
        {"exact tie", {1.0, -0x1p-40, 1.0 - 0x1p-40, 1.0}, true},
        {"exact tie, negative", {1.0, -0x1p-40, 1.0 - 0x1p-40, -1.0}, true},
        // x - xj = 1 + 2^-40 - 2^-64 has 65 bits: the subtraction rounds it up
        // onto the turn, so the exact step rounds away from zero though the
        // real quotient lies below the turn. Only the exact step can know.
        {"onto the turn by the subtraction's rounding",
         {1.0 + 0x1p-39, 0x1p-40 * (1.0 + 0x1p-24), 0x1p-30 + 0x1p-40 + 0x1p-64, 1.0},
         false},
        // The quotient falls below the six-byte range: a plain +0.
        {"underflow", {0x1p-100, 0.0, 1.0, 0x1p-40 * (1.0 + 0x1p-20)}, true},
        {"underflow, negative", {-0x1p-100, 0.0, 1.0, 0x1p-40 * (1.0 + 0x1p-20)}, true},
        // Beyond the range: the exact step reports the overflow.
        {"overflow", {0x1p100 * (1.0 + 0x1p-20), 0.0, 0x1p-10, 0x1p60}, false},
        // In the top binade, and rounding up out of it.
        {"top binade", {kTop * 1.5, 0.0, 1.0, 1.0 + 0x1p-38}, true},
        {"carry out of the range", {kTop * (2.0 - 0x1p-39), 0x1p-41 + 0x1p-45, 1.0, 1.0}, false},
    };
    for (const Case& c : cases) {
        const Step& s = c.step;
        const std::optional<double> refined = RefinedStep(s.x, s.xj, s.xi, s.L, Reciprocal(s.xi, s.xj));
        const std::optional<double> exact = Exact(c.step);
        EXPECT_EQ(refined.has_value(), c.decided) << c.what;
        if (refined) {
            ASSERT_TRUE(exact.has_value()) << c.what;
            EXPECT_TRUE(SameBits(*refined, *exact)) << c.what << std::hexfloat << ": " << *refined << " instead of "
                                                    << *exact;
        }
    }
    // What the written-out cases come to in the exact step, so that they show
    // what they say they show.
    EXPECT_EQ(Exact(cases[0].step), 1.0 + 0x1p-39);
    EXPECT_EQ(Exact(cases[1].step), -(1.0 + 0x1p-39));
    EXPECT_EQ(Exact(cases[2].step), 0x1p30 * (1.0 + 0x1p-39));
    EXPECT_EQ(Exact(cases[3].step), 0.0);
    EXPECT_TRUE(SameBits(*Exact(cases[4].step), 0.0)) << "a plain +0";
    EXPECT_FALSE(Exact(cases[5].step).has_value());
    EXPECT_EQ(Exact(cases[6].step), kTop * 1.5 * (1.0 + 0x1p-38));
    EXPECT_FALSE(Exact(cases[7].step).has_value());
}

}  // namespace
}  // namespace lagrange
