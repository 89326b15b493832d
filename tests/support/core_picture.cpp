// The picture the program's core makes, labels and all, for the end-to-end
// tests to hold a screen against pixel for pixel: the Linux program's (built
// natively) and the page's in a browser (built as WebAssembly, run under node).
//
//     core_picture [X,Y | draw] ...
//
// Starts from the start-up picture, then presses the image at X,Y or runs Draw,
// in the order given. Prints the outcome ("start", "complete" or the message
// of the fault that stopped the last Draw) on the first line, then each image
// row as RGB hex, six digits a pixel.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fp_error.h"
#include "graph2d.h"
#include "lagrange_curve.h"
#include "start_picture.h"

int main(int argc, char* argv[]) {
    using namespace lagrange;
    Graph2D graph;
    graph.SetImageSize(kImageWidth, kImageHeight);
    graph.FillImage(kBackgroundIndex);
    SetStartWindow(graph);
    DrawAxes(graph);
    graph.PointCount = 0;
    std::string outcome = "start";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "draw") {
            outcome = "complete";
            try {
                ComputeAndDrawCurve(graph, graph.PointCount);
            } catch (const FloatingPointError& error) {
                outcome = error.what();
            }
            continue;
        }
        int x = 0;
        int y = 0;
        char end = 0;
        if (std::sscanf(argument.c_str(), "%d,%d%c", &x, &y, &end) != 2) {
            std::fprintf(stderr, "core_picture: neither X,Y nor draw: %s\n", argument.c_str());
            return 2;
        }
        graph.SetPoint(x, y);
    }
    // One write for the whole picture.
    const PaletteImage& image = graph.Image();
    std::string out = outcome + "\n";
    out.reserve(out.size() + static_cast<std::size_t>(image.Height()) * (6 * static_cast<std::size_t>(image.Width()) + 1));
    static constexpr char kHex[] = "0123456789abcdef";
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const Rgb& colour = image.Palette()[image.Pixel(x, y)];
            for (const std::uint8_t channel : {colour.r, colour.g, colour.b}) {
                out += kHex[channel >> 4];
                out += kHex[channel & 0xF];
            }
        }
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
