// What the Draw command costs: the Lagrange evaluation at 200 samples and the
// polyline drawn into the image, for a few point counts; and a press to its mark.
// Neither repaints: the core's RepaintImage does nothing, the window's is not here.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "chebyshev_layout.h"
#include "fp_error.h"
#include "lagrange_curve.h"
#include "start_picture.h"
#if LAGRANGE_X87_REFERENCE
#include "x87_draw.h"
#endif

namespace {

using namespace lagrange;

std::unique_ptr<Graph2D> StartDrawing() {
    auto graph = std::make_unique<Graph2D>();
    graph->SetImageSize(kImageWidth, kImageHeight);
    graph->FillImage(kBackgroundIndex);
    SetStartWindow(*graph);
    DrawAxes(*graph);
    return graph;
}

// N points in distinct columns along a gentle wave, so the curve stays finite.
void EnterWave(Graph2D& graph, int n) {
    for (int k = 0; k < n; ++k) {
        const int x = 10 + k * 480 / n;
        const int y = 250 + static_cast<int>(std::lround(20.0 * std::sin(k * 0.7)));
        graph.SetPoint(x, y);
    }
}

// What one Draw with these points ends in: "complete", or the fault and how far
// the evaluation got. With many points the six-byte range overflows part way,
// and the timings then hold only the work up to the fault; the label says so.
std::string DrawOutcome(Graph2D& graph, int n) {
    constexpr double kUnset = 1e300;
    for (WorldPoint& sample : graph.Curve) sample.y = kUnset;
    try {
        ComputeAndDrawCurve(graph, n);
        return "complete";
    } catch (const FloatingPointError& error) {
        int evaluated = 0;
        for (int j = 0; j < kSampleCount; ++j) evaluated += graph.Curve[j].y != kUnset ? 1 : 0;
        return std::string(error.what()) + " after " + std::to_string(evaluated) + " of " +
               std::to_string(kSampleCount) + " samples";
    }
}

// The costliest layout found (see ChebyshevColumnsBitReversed).
void EnterChebyshevColumns(Graph2D& graph, int n) {
    for (const int column : testing::ChebyshevColumnsBitReversed(n, kImageWidth)) graph.SetPoint(column, 250);
}

void TimeDraws(benchmark::State& state, Graph2D& graph, int n, Evaluation evaluation) {
    state.SetLabel(DrawOutcome(graph, n));
    for (auto _ : state) {
        try {
            ComputeAndDrawCurve(graph, n, evaluation);
        } catch (const FloatingPointError&) {
            // Many points can take the curve out of range; the work up to the
            // fault is what a user waits for, so it is measured all the same.
        }
        benchmark::DoNotOptimize(graph.Image().Bytes().data());
    }
    state.counters["points"] = n;
}

// The Draw command as the program runs it: all samples evaluated together,
// their steps in the widest vector lanes the processor has.
void BM_DrawCommand(benchmark::State& state) {
    auto graph = StartDrawing();
    const int n = static_cast<int>(state.range(0));
    EnterWave(*graph, n);
    TimeDraws(state, *graph, n, Evaluation::AllSamplesTogether);
}
BENCHMARK(BM_DrawCommand)->Arg(3)->Arg(21)->Arg(100)->Unit(benchmark::kMicrosecond);

// The same in two lanes to a vector (SSE2 on x86-64), what a processor
// without AVX2 runs.
void BM_DrawCommandNarrowLanes(benchmark::State& state) {
    auto graph = StartDrawing();
    const int n = static_cast<int>(state.range(0));
    EnterWave(*graph, n);
    TimeDraws(state, *graph, n, Evaluation::AllSamplesTogetherInNarrowLanes);
}
BENCHMARK(BM_DrawCommandNarrowLanes)->Arg(3)->Arg(21)->Arg(100)->Unit(benchmark::kMicrosecond);

// The same with the steps one sample at a time, as the Draw ran before its
// steps went into vector lanes.
void BM_DrawCommandOneByOne(benchmark::State& state) {
    auto graph = StartDrawing();
    const int n = static_cast<int>(state.range(0));
    EnterWave(*graph, n);
    TimeDraws(state, *graph, n, Evaluation::AllSamplesTogetherOneByOne);
}
BENCHMARK(BM_DrawCommandOneByOne)->Arg(3)->Arg(21)->Arg(100)->Unit(benchmark::kMicrosecond);

// The same Draws with the plain loop, one sample after the other: the reference
// the fast evaluation is measured against.
void BM_DrawCommandPlainLoop(benchmark::State& state) {
    auto graph = StartDrawing();
    const int n = static_cast<int>(state.range(0));
    EnterWave(*graph, n);
    TimeDraws(state, *graph, n, Evaluation::OneSampleAfterAnother);
}
BENCHMARK(BM_DrawCommandPlainLoop)->Arg(3)->Arg(21)->Arg(100)->Unit(benchmark::kMicrosecond);

#if LAGRANGE_X87_REFERENCE
// The same Draws as the program computed them in the x87 unit before its
// arithmetic went portable, measured in the same run for comparison.
void BM_DrawCommandX87(benchmark::State& state) {
    auto graph = StartDrawing();
    const int n = static_cast<int>(state.range(0));
    EnterWave(*graph, n);
    state.SetLabel(DrawOutcome(*graph, n));
    testing::X87Drawing x87(graph->Image(), *graph);
    x87.SetWindow(graph->XMin, graph->XMax, graph->YMin, graph->YMax);
    for (auto _ : state) {
        try {
            x87.ComputeAndDrawCurve(n);
        } catch (const FloatingPointError&) {
            // Measured up to the fault, as the current code is.
        }
        benchmark::DoNotOptimize(x87.Image.data());
    }
    state.counters["points"] = n;
}
BENCHMARK(BM_DrawCommandX87)->Arg(3)->Arg(21)->Arg(100)->Unit(benchmark::kMicrosecond);
#endif

void BM_DrawWorstLayout(benchmark::State& state) {
    auto graph = StartDrawing();
    const int n = static_cast<int>(state.range(0));
    EnterChebyshevColumns(*graph, n);
    TimeDraws(state, *graph, n, Evaluation::AllSamplesTogether);
}
BENCHMARK(BM_DrawWorstLayout)->Arg(295)->Unit(benchmark::kMillisecond);

void BM_DrawWorstLayoutNarrowLanes(benchmark::State& state) {
    auto graph = StartDrawing();
    const int n = static_cast<int>(state.range(0));
    EnterChebyshevColumns(*graph, n);
    TimeDraws(state, *graph, n, Evaluation::AllSamplesTogetherInNarrowLanes);
}
BENCHMARK(BM_DrawWorstLayoutNarrowLanes)->Arg(295)->Unit(benchmark::kMillisecond);

void BM_DrawWorstLayoutOneByOne(benchmark::State& state) {
    auto graph = StartDrawing();
    const int n = static_cast<int>(state.range(0));
    EnterChebyshevColumns(*graph, n);
    TimeDraws(state, *graph, n, Evaluation::AllSamplesTogetherOneByOne);
}
BENCHMARK(BM_DrawWorstLayoutOneByOne)->Arg(295)->Unit(benchmark::kMillisecond);

void BM_DrawWorstLayoutPlainLoop(benchmark::State& state) {
    auto graph = StartDrawing();
    const int n = static_cast<int>(state.range(0));
    EnterChebyshevColumns(*graph, n);
    TimeDraws(state, *graph, n, Evaluation::OneSampleAfterAnother);
}
BENCHMARK(BM_DrawWorstLayoutPlainLoop)->Arg(295)->Unit(benchmark::kMillisecond)->Iterations(2);

// A display that shows at once every area it is asked to repaint, as the
// drawing window does, and counts the pixels it repaints.
class CountingDisplay : public Graph2D {
public:
    CountingDisplay() = default;
    long long repaintedPixels = 0;

    void RepaintImage() override { RepaintImageArea(0, 0, Image().Width(), Image().Height()); }
    void RepaintImageArea(int left, int top, int width, int height) override {
        repaintedPixels += static_cast<long long>(width) * height;
        AreaShown({left, top, left + width, top + height});
    }
};

// A press on an up-to-date screen: the handler, and how many pixels it asks to
// repaint (its mark's square, 21 x 21, and nothing more). The display here
// only counts; painting the pixels is the window's work and not measured.
void BM_PressToMark(benchmark::State& state) {
    CountingDisplay graph;
    graph.SetImageSize(kImageWidth, kImageHeight);
    graph.FillImage(kBackgroundIndex);
    SetStartWindow(graph);
    DrawAxes(graph);
    graph.RepaintImage();  // the start-up picture is on the screen
    graph.repaintedPixels = 0;
    for (auto _ : state) {
        graph.PointCount = 0;  // keep room: the press itself is measured
        graph.SetPoint(250, 250);
        benchmark::DoNotOptimize(graph.Image().Bytes().data());
    }
    state.counters["repainted_px"] =
        benchmark::Counter(static_cast<double>(graph.repaintedPixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PressToMark)->Unit(benchmark::kMicrosecond);

}  // namespace
