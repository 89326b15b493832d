#include "lagrange_curve.h"

#include <algorithm>
#include <stdexcept>

#include "add_as_extended.h"
#include "extended.h"
#include "float48.h"
#include "lagrange_samples.h"

namespace lagrange {

LagrangeNodes::LagrangeNodes(std::span<const WorldPoint> points) {
    if (points.size() > NodeX.size()) throw std::length_error("more interpolation nodes than points can be held");
    count_ = static_cast<int>(points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        NodeX[k] = Extended(float48::RoundDouble(points[k].x));
        NodeY[k] = Extended(float48::RoundDouble(points[k].y));
    }
}

Float48 LagrangeNodes::Lagrange(Float48 x) const {
    // Every running value is a six-byte value, held widened: Float48::Round is
    // the narrowing of each stored result.
    const Extended wideX = x.Widen();
    const Extended one(1);
    Extended sum;
    for (int i = 0; i < count_; ++i) {
        Extended L = one;
        for (int j = 0; j < count_; ++j) {
            if (j == i) continue;
            // The old product times the difference first, then the division;
            // only the quotient is rounded to six bytes.
            L = Float48::Round((wideX - NodeX[j]) * L / (NodeX[i] - NodeX[j]));
        }
        sum = Float48::Round(L * NodeY[i] + sum);
    }
    return Float48::Narrow(sum);
}

void ComputeAndDrawCurve(Graph2D& graph, int N, Evaluation evaluation) {
    // Abscissae are accumulated, each sum rounded to double, so they drift a
    // little from XMin + i * Step.
    graph.Curve[0].x = graph.XMin;
    graph.Step = StoreDouble((Extended(graph.XMax) - Extended(graph.XMin)) / Extended(kSampleCount));
    for (int i = 1; i < kSampleCount; ++i) {
        graph.Curve[i].x = AddAsExtendedThenDouble(graph.Curve[i - 1].x, graph.Step);
    }

    const int count = std::clamp(N, 0, kPointCapacity);
    const LagrangeNodes nodes(std::span<const WorldPoint>(graph.Points).first(static_cast<std::size_t>(count)));

    std::optional<SampleRun> run;
    // Six-byte values, held in doubles.
    std::array<double, kSampleCount> xs;
    std::array<double, kSampleCount> ys;
    if (evaluation != Evaluation::OneSampleAfterAnother) {
        for (int j = 0; j < kSampleCount; ++j) xs[j] = float48::RoundDouble(graph.Curve[j].x);
        const SampleSteps steps = evaluation == Evaluation::AllSamplesTogether ? SampleSteps::InLanes
                                  : evaluation == Evaluation::AllSamplesTogetherInNarrowLanes
                                      ? SampleSteps::InNarrowLanes
                                      : SampleSteps::OneByOne;
        run = EvaluateSamples(nodes.X(), nodes.Y(), xs, ys, graph.DrawWorkspace, estimates::kTurnMargin, steps);
    }
    if (run) {
        for (int j = 0; j < run->computed; ++j) graph.Curve[j].y = ys[j];
        if (run->fault) RaiseFault(*run->fault);
    } else {
        for (int j = 0; j < kSampleCount; ++j) {
            graph.Curve[j].y = StoreDouble(nodes.Lagrange(Float48::Narrow(graph.Curve[j].x)).Widen());
        }
    }
    graph.DrawCurve(std::span<const WorldPoint>(graph.Curve).first(kSampleCount), kCurveIndex);
}

}  // namespace lagrange
