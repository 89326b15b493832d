// What the Draw command costs: the Lagrange evaluation at 200 samples and the
// polyline drawn into the image, for a few point counts; and a press to its mark.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "box_text.h"
#include "fp_error.h"
#include "lagrange_curve.h"
#include "start_picture.h"

namespace {

using namespace lagrange;

std::unique_ptr<Graph2D> StartDrawing() {
    auto graph = std::make_unique<Graph2D>(std::make_unique<testing::BoxText>());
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

void BM_DrawCommand(benchmark::State& state) {
    auto graph = StartDrawing();
    const int n = static_cast<int>(state.range(0));
    EnterWave(*graph, n);
    for (auto _ : state) {
        try {
            ComputeAndDrawCurve(*graph, n);
        } catch (const FloatingPointError&) {
            // Many points can take the curve out of range; the work up to the
            // fault is what a user waits for, so it is measured all the same.
        }
        benchmark::DoNotOptimize(graph->Image().Bytes().data());
    }
    state.counters["points"] = n;
}
BENCHMARK(BM_DrawCommand)->Arg(3)->Arg(21)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_PressToMark(benchmark::State& state) {
    auto graph = StartDrawing();
    for (auto _ : state) {
        graph->PointCount = 0;  // keep room: the press itself is measured
        graph->SetPoint(250, 250);
        benchmark::DoNotOptimize(graph->Image().Bytes().data());
    }
}
BENCHMARK(BM_PressToMark)->Unit(benchmark::kMicrosecond);

}  // namespace
