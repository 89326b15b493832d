// The picture the program's core makes, for the browser tests to hold the page
// against pixel for pixel. Built into the WebAssembly tests and run under node.
//
//     core_picture LABELS [X,Y ...] [draw]
//
// LABELS holds the axis labels as the page rendered them, one per line:
// "TEXT-IN-HEX WIDTH HEIGHT INK" with INK a string of WIDTH * HEIGHT 0s and 1s,
// so the core draws the same glyphs here. The presses are made in order, then
// Draw when "draw" is given. Prints the outcome ("start", "complete" or the
// fault that stopped the Draw) on the first line, then each image row as RGB
// hex, six digits a pixel.
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fp_error.h"
#include "graph2d.h"
#include "lagrange_curve.h"
#include "start_picture.h"

namespace {

using namespace lagrange;

// The page's glyphs, looked up by their text; a text the page did not render
// is an error, not a blank.
class ReplayedText : public TextRasterizer {
public:
    explicit ReplayedText(std::map<std::string, TextCell> cells) : cells_(std::move(cells)) {}
    TextCell Render(std::string_view text) const override {
        const auto found = cells_.find(std::string(text));
        if (found == cells_.end()) throw std::runtime_error("the page rendered no label \"" + std::string(text) + "\"");
        return found->second;
    }

private:
    std::map<std::string, TextCell> cells_;
};

std::string FromHex(const std::string& hex) {
    std::string text;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return text;
}

std::map<std::string, TextCell> ReadLabels(const char* path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(std::string("cannot read ") + path);
    std::map<std::string, TextCell> cells;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string hex;
        std::string ink;
        TextCell cell;
        if (!(fields >> hex >> cell.width >> cell.height >> ink) ||
            ink.size() != static_cast<std::size_t>(cell.width) * static_cast<std::size_t>(cell.height)) {
            throw std::runtime_error("not a label line: " + line);
        }
        for (const char bit : ink) cell.ink.push_back(bit == '1' ? 1 : 0);
        cells[FromHex(hex)] = std::move(cell);
    }
    return cells;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fputs("usage: core_picture LABELS [X,Y ...] [draw]\n", stderr);
        return 2;
    }
    try {
        Graph2D graph(std::make_unique<ReplayedText>(ReadLabels(argv[1])));
        graph.SetImageSize(kImageWidth, kImageHeight);
        graph.FillImage(kBackgroundIndex);
        SetStartWindow(graph);
        DrawAxes(graph);
        graph.PointCount = 0;
        std::string outcome = "start";
        for (int i = 2; i < argc; ++i) {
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
                std::fprintf(stderr, "core_picture: not a press X,Y: %s\n", argument.c_str());
                return 2;
            }
            graph.SetPoint(x, y);
        }
        std::printf("%s\n", outcome.c_str());
        const PaletteImage& image = graph.Image();
        std::string row;
        for (int y = 0; y < image.Height(); ++y) {
            row.clear();
            for (int x = 0; x < image.Width(); ++x) {
                const Rgb& colour = image.Palette()[image.Pixel(x, y)];
                char hex[8];
                std::snprintf(hex, sizeof hex, "%02x%02x%02x", colour.r, colour.g, colour.b);
                row += hex;
            }
            std::printf("%s\n", row.c_str());
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "core_picture: %s\n", error.what());
        return 1;
    }
    return 0;
}
