// Resident memory across Draws, as a user makes them: Clear, N presses, Draw,
// Draw again, then the next N.
//
//   draw_memory [--repeat R] [--in-image] N [N...]
//
// For each N in turn: Clear, N presses along a gentle wave in distinct columns
// (beyond 480 points they run from column -150 on, as a drag with a held
// button reaches; with --in-image they stay in the 500 columns and repeat
// some), then R Draws (3 by default). After each Draw it prints the resident
// size and its peak so far (VmRSS, VmHWM of /proc/self/status).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "fp_error.h"
#include "lagrange_curve.h"
#include "start_picture.h"

namespace {

using namespace lagrange;

// A line "Name:   1234 kB" of /proc/self/status, in kB.
long StatusKilobytes(const char* name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(name);
    while (std::getline(status, line)) {
        if (line.compare(0, length, name) == 0 && line.size() > length && line[length] == ':') {
            return std::atol(line.c_str() + length + 1);
        }
    }
    return -1;
}

void Press(Graph2D& graph, int n, bool inImage) {
    graph.PointCount = 0;  // what Clear does to the points
    for (int k = 0; k < n; ++k) {
        int column = 10 + k * 480 / n;
        if (n > 480) column = inImage ? k % kImageWidth : -150 + k;
        graph.SetPoint(column, 250 + static_cast<int>(std::lround(20.0 * std::sin(k * 0.7))));
    }
}

}  // namespace

int main(int argc, char** argv) {
    int repeat = 3;
    bool inImage = false;
    std::vector<int> counts;
    for (int a = 1; a < argc; ++a) {
        if (std::strcmp(argv[a], "--repeat") == 0 && a + 1 < argc) {
            repeat = std::atoi(argv[++a]);
        } else if (std::strcmp(argv[a], "--in-image") == 0) {
            inImage = true;
        } else {
            const int n = std::atoi(argv[a]);
            if (n < 1 || n > kPointCapacity) {
                std::fprintf(stderr, "usage: %s [--repeat R] [--in-image] N [N...]  (1 <= N <= %d)\n", argv[0],
                             kPointCapacity);
                return 2;
            }
            counts.push_back(n);
        }
    }

    Graph2D graph;
    graph.SetImageSize(kImageWidth, kImageHeight);
    graph.FillImage(kBackgroundIndex);
    SetStartWindow(graph);
    DrawAxes(graph);
    std::printf("start: %ld kB resident, peak %ld kB\n", StatusKilobytes("VmRSS"), StatusKilobytes("VmHWM"));
    for (const int n : counts) {
        Press(graph, n, inImage);
        for (int r = 0; r < repeat; ++r) {
            const char* outcome = "complete";
            try {
                ComputeAndDrawCurve(graph, n);
            } catch (const FloatingPointError& error) {
                outcome = error.what();
            }
            std::printf("Draw through %d points (%s): %ld kB resident, peak %ld kB\n", n, outcome,
                        StatusKilobytes("VmRSS"), StatusKilobytes("VmHWM"));
        }
    }
    return 0;
}
