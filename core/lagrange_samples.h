#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "extended.h"
#include "fp_error.h"
#include "sample_estimates.h"
#include "sample_workspace.h"

namespace lagrange {

// How far an evaluation of many samples got: the samples before `computed` are
// valid; `fault`, if set, is what the plain evaluation would have raised at
// sample `computed`.
// How the steps of a block of samples go: in lanes, as many to a vector as the
// processor takes (four with AVX2, two with SSE2, NEON or SIMD128, and one
// sample at a time where it has no vectors); in two lanes to a vector where
// the processor has vectors (to test them where it takes four); or one sample
// at a time, as the Draw did before its steps went into lanes, kept to
// measure the lanes against.
enum class SampleSteps { InLanes, InNarrowLanes, OneByOne };

// How many lanes a vector of that kind holds on this processor (1 for
// OneByOne).
std::size_t LanesPerVector(SampleSteps steps);

struct SampleRun {
    int computed = 0;
    std::optional<FloatingPointFault> fault;
};

// The Lagrange form through the nodes (six-byte values, widened), evaluated at
// every abscissa in `xs` into `ys` (six-byte values, held in doubles, which hold
// them exactly), with exactly the roundings and the first fault of evaluating
// one sample after the other with LagrangeNodes::Lagrange.
//
// Every basis product is a chain of N - 1 dependent steps, but the chains of
// different samples are independent; stepping a block of samples together lets
// the processor overlap them instead of waiting on each step in turn. A step is
// estimated in doubles, which hold six-byte values exactly, with the reciprocal
// of its divisor computed once for all samples; only where the estimate lies
// too close to a turn of the six-byte rounding is the step done exactly.
//
// The steps go in lanes, several samples at once in the processor's vector
// registers, unless `steps` says otherwise.
//
// Returns nothing when two nodes share an abscissa: that Draw ends in a
// division fault in its first sample, which the plain evaluation reports.
//
// The working storage comes from `work`, which grows to the node count if it
// is smaller and allocates nothing otherwise. `turnMargin` is how close to a
// turn of the six-byte rounding an estimate is still trusted; only a test sets
// it below the default, to show that its point sets need the margin.
std::optional<SampleRun> EvaluateSamples(std::span<const Extended> nodeX, std::span<const Extended> nodeY,
                                         std::span<const double> xs, std::span<double> ys,
                                         SampleWorkspace& work,
                                         std::uint64_t turnMargin = estimates::kTurnMargin,
                                         SampleSteps steps = SampleSteps::InLanes);

}  // namespace lagrange
