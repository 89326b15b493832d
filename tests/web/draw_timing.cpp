// Times the Draw command of 21 points, the same Draw as BM_DrawCommand/21 of
// benchmarks/draw_benchmark.cpp, with nothing but the standard library, so the
// same program runs natively and as WebAssembly under node and their times can
// be set side by side.
//
//     draw_timing [POINTS]
//
// Prints the time of one Draw in microseconds, in the fastest of 30 rounds of
// 100 Draws (the round least disturbed by other work on the machine) and in
// the median round, and the outcome of the Draw.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fp_error.h"
#include "lagrange_curve.h"
#include "start_picture.h"

int main(int argc, char* argv[]) {
    using namespace lagrange;
    const int n = argc > 1 ? std::atoi(argv[1]) : 21;
    if (n < 1 || n > kPointCapacity) {
        std::fprintf(stderr, "draw_timing: between 1 and %d points\n", kPointCapacity);
        return 2;
    }
    Graph2D graph;
    graph.SetImageSize(kImageWidth, kImageHeight);
    graph.FillImage(kBackgroundIndex);
    SetStartWindow(graph);
    DrawAxes(graph);
    // The benchmark's points: distinct columns along a gentle wave.
    for (int k = 0; k < n; ++k) {
        graph.SetPoint(10 + k * 480 / n, 250 + static_cast<int>(std::lround(20.0 * std::sin(k * 0.7))));
    }

    std::string outcome = "complete";
    const auto draw = [&] {
        try {
            ComputeAndDrawCurve(graph, n);
        } catch (const FloatingPointError& error) {
            outcome = error.what();
        }
    };
    draw();  // warm up
    constexpr int kRounds = 30;
    constexpr int kDrawsPerRound = 100;
    std::vector<double> perDraw;
    unsigned checksum = 0;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kDrawsPerRound; ++i) {
            draw();
            checksum += graph.Image().Pixel(i % kImageWidth, 250);
        }
        const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
        perDraw.push_back(elapsed.count() / kDrawsPerRound);
    }
    std::sort(perDraw.begin(), perDraw.end());
    std::printf("Draw of %d points: fastest %.1f us, median %.1f us (%d rounds of %d); %s; checksum %u\n", n,
                perDraw.front(), perDraw[kRounds / 2], kRounds, kDrawsPerRound, outcome.c_str(), checksum);
    return 0;
}
