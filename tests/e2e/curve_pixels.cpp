// What the drawing's core writes for a Draw after the given presses, for the
// end-to-end test to hold the screen against: the same core code as the
// program, without windows.
//
//     e2e_curve_pixels X,Y [X,Y ...]
//
// Prints "complete", or the message of the fault that stopped the Draw, on the
// first line, then one line "x y" for every pixel that holds the curve's
// palette index afterwards.
#include <cstdio>
#include <memory>
#include <string>

#include "box_text.h"
#include "fp_error.h"
#include "graph2d.h"
#include "lagrange_curve.h"
#include "start_picture.h"

int main(int argc, char* argv[]) {
    using namespace lagrange;
    // The axis labels' font does not matter: only the curve's pixels are printed.
    Graph2D graph(std::make_unique<testing::BoxText>());
    graph.SetImageSize(kImageWidth, kImageHeight);
    graph.FillImage(kBackgroundIndex);
    SetStartWindow(graph);
    DrawAxes(graph);
    graph.PointCount = 0;
    for (int i = 1; i < argc; ++i) {
        int x = 0;
        int y = 0;
        char end = 0;
        if (std::sscanf(argv[i], "%d,%d%c", &x, &y, &end) != 2) {
            std::fprintf(stderr, "e2e_curve_pixels: not a press X,Y: %s\n", argv[i]);
            return 2;
        }
        graph.SetPoint(x, y);
    }
    std::string outcome = "complete";
    try {
        ComputeAndDrawCurve(graph, graph.PointCount);
    } catch (const FloatingPointError& error) {
        outcome = error.what();
    }
    std::printf("%s\n", outcome.c_str());
    for (int y = 0; y < graph.Image().Height(); ++y) {
        for (int x = 0; x < graph.Image().Width(); ++x) {
            if (graph.Image().Pixel(x, y) == kCurveIndex) std::printf("%d %d\n", x, y);
        }
    }
    return 0;
}
