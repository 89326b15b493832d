// The fast Draw trusts a step's double estimate only where it lies more than
// kTurnMargin units from a turn of the six-byte rounding. These point sets put
// the last step of a basis product within one unit of a turn at every sample,
// with estimates almost 4 units off, about as far as estimates get (the bound
// test's search reaches 3.7). The fast evaluation must still give what the
// plain loop gives there, and with a margin below that error it must not:
// otherwise the sets would not show that the margin is needed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "extended.h"
#include "extended_values.h"
#include "float48.h"
#include "geometry.h"
#include "lagrange_curve.h"
#include "lagrange_samples.h"
#include "sample_workspace.h"

namespace lagrange {
namespace {

// Below the largest errors seen, here and in the bound test: it must fail
// somewhere in these sets.
constexpr std::uint64_t kTooSmallMargin = 2;

// A basis step L := ((x - x_j) * L) / (x_i - x_j) whose estimate is almost 4
// units off, found by searching: x_j tiny, so both differences round in
// doubles; the divisor x_i - x_j just above a power of two, so its rounding
// and its reciprocal's weigh most; L just below one, so (x - x_j) * L lands
// just above one and its rounding weighs most too.
struct FarOffStep {
    double x, xj, xi, L;
};
constexpr FarOffStep kFarOffSteps[] = {
    {0x1.0005fa3deap+0, 0x1.34322f8002p-28, -0x1.05fe18eb6cp+0, 0x1.ffffbd47bap-2},
    {-0x1.0003342c7cp+0, -0x1.f3af3415p-21, 0x1.074cfda194p+0, 0x1.ffff6e55b6p-1},
    {0x1.00000f721cp+0, -0x1.f1eac32ffep-25, -0x1.0c1f837e8ap+0, -0x1.fffffea7fep-3},
    {-0x1.0000e4b916p+0, -0x1.59d4756004p-26, 0x1.0c0d1f39e6p+0, 0x1.ffff96ebp+0},
};

struct NearTurnSet {
    std::vector<WorldPoint> points;
    std::vector<double> samples;  // six-byte values
};

// Three nodes: x_i with y = 1, then x_a and x_j with y = 0, so that a sample's
// value is the basis product of x_i, which steps over x_a and then x_j. x_a is
// placed so that the first step leaves about the step's L near its x. The
// samples are the six-byte values from x on where the exact last step lies
// within one unit (of the estimate's last place) of a turn.
NearTurnSet SetAround(const FarOffStep& step, std::size_t sampleCount) {
    const double xa = ToDouble(Float48::Narrow((step.x - step.L * step.xi) / (1 - step.L)).Widen()).value;
    NearTurnSet set;
    set.points = {{step.xi, 1.0}, {xa, 0.0}, {step.xj, 0.0}};
    const Extended xi(step.xi);
    const Extended wideXa(xa);
    const Extended xj(step.xj);
    constexpr std::uint64_t kDropped = (std::uint64_t{1} << 24) - 1;  // of the 64-bit significand
    constexpr std::uint64_t kTurn = std::uint64_t{1} << 23;
    constexpr std::uint64_t kUnit = std::uint64_t{1} << 11;  // one unit of the 53-bit estimate
    for (double x = step.x; set.samples.size() < sampleCount; x += std::ldexp(1.0, std::ilogb(x) - 39)) {
        const Extended wideX(x);
        const Extended L = Float48::Round((wideX - wideXa) * Extended(1) / (xi - wideXa));
        const Extended last = (wideX - xj) * L / (xi - xj);
        const std::uint64_t dropped = last.Significand() & kDropped;
        if ((dropped > kTurn ? dropped - kTurn : kTurn - dropped) <= kUnit) set.samples.push_back(x);
    }
    return set;
}

// How many samples the fast evaluation with this margin gets differently from
// the plain loop; the first difference, if any, goes to `first`.
int Differences(const NearTurnSet& set, SampleWorkspace& work, std::uint64_t margin, std::string& first) {
    const LagrangeNodes nodes(set.points);
    std::vector<double> ys(set.samples.size());
    const std::optional<SampleRun> run = EvaluateSamples(nodes.X(), nodes.Y(), set.samples, ys, work, margin);
    if (!run || run->fault || run->computed != static_cast<int>(set.samples.size())) {
        first = "the evaluation did not complete";
        return static_cast<int>(set.samples.size());
    }
    int differences = 0;
    for (std::size_t k = 0; k < set.samples.size(); ++k) {
        const Extended plain = nodes.Lagrange(Float48::Narrow(set.samples[k])).Widen();
        if (plain.BitsEqual(Extended(ys[k]))) continue;
        if (differences++ == 0) {
            std::ostringstream text;
            text << "at x = " << std::hexfloat << set.samples[k] << ": " << Extended(ys[k]) << " instead of " << plain;
            first = text.str();
        }
    }
    return differences;
}

TEST(NearTurnDraw, SamplesNextToTurnsMatchThePlainLoop) {
    SampleWorkspace work;
    int tooSmallMarginDifferences = 0;
    for (const FarOffStep& step : kFarOffSteps) {
        const NearTurnSet set = SetAround(step, 200);
        std::string first;
        EXPECT_EQ(Differences(set, work, estimates::kTurnMargin, first), 0)
            << "margin " << estimates::kTurnMargin << ", set around x = " << std::hexfloat << step.x << ": " << first;
        std::string ignored;
        const int differences = Differences(set, work, kTooSmallMargin, ignored);
        std::printf("set around x = %a: %zu samples next to a turn, %d differ with margin %llu\n", step.x,
                    set.samples.size(), differences, static_cast<unsigned long long>(kTooSmallMargin));
        tooSmallMarginDifferences += differences;
    }
    EXPECT_GT(tooSmallMarginDifferences, 0) << "no sample needs more than a margin of " << kTooSmallMargin
                                            << ": the sets do not reach far enough";
}

}  // namespace
}  // namespace lagrange
