#pragma once

// Helpers shared by the drawing tests: pixel sets read back from an image, an
// independent reference for pixel lines, labels read back from the image, and a
// check for the floating-point faults.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fp_error.h"
#include "graph2d.h"
#include "label_font.h"
#include "palette_image.h"
#include "start_picture.h"

namespace lagrange::testing {

// A pixel as (column, row).
using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

// Every pixel of the image that holds the palette index.
inline PixelSet PixelsOf(const PaletteImage& image, std::uint8_t index) {
    PixelSet found;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            if (image.Pixel(x, y) == index) found.insert({x, y});
        }
    }
    return found;
}

// Every pixel whose index differs between two images of the same size.
inline PixelSet ChangedPixels(const PaletteImage& before, const PaletteImage& after) {
    PixelSet changed;
    for (int y = 0; y < after.Height(); ++y) {
        for (int x = 0; x < after.Width(); ++x) {
            if (before.Pixel(x, y) != after.Pixel(x, y)) changed.insert({x, y});
        }
    }
    return changed;
}

// The pixels of the line from a to b, found without walking a decision value:
// for every step along the longer extent, the other coordinate is the integer
// nearest to the ideal line, and an exact tie stays on the side of the left
// endpoint (the one with the smaller x). Both endpoints belong to the line.
inline PixelSet ReferenceLine(Pixel a, Pixel b) {
    if (b.first < a.first) std::swap(a, b);
    const long long dx = static_cast<long long>(b.first) - a.first;
    const long long dy = static_cast<long long>(b.second) - a.second;
    const long long ady = dy < 0 ? -dy : dy;
    const long long s = dy > 0 ? 1 : -1;
    // Nearest integer to i * minor / major, a half rounded down.
    const auto nearest = [](long long i, long long minor, long long major) {
        return major == 0 ? 0 : (2 * i * minor + major - 1) / (2 * major);
    };
    PixelSet line;
    if (dx >= ady) {
        for (long long i = 0; i <= dx; ++i) {
            line.insert({static_cast<int>(a.first + i), static_cast<int>(a.second + s * nearest(i, ady, dx))});
        }
    } else {
        for (long long i = 0; i <= ady; ++i) {
            line.insert({static_cast<int>(a.first + nearest(i, dx, ady)), static_cast<int>(a.second + s * i)});
        }
    }
    return line;
}

// The label whose cell begins at (x, y), read back from the image: character
// after character, the glyph whose ink is exactly where the image holds
// `ink` across the glyph's whole cell. Reading stops at a blank, at the
// image's edge, or where no glyph fits; a "?" stands for the box.
inline std::string ReadLabel(const PaletteImage& image, int x, int y, std::uint8_t ink) {
    const auto fits = [&](const LabelGlyph& glyph, int left) {
        if (left + glyph.Width() > image.Width() || y < 0 || y + kLabelCellHeight > image.Height()) return false;
        for (int gy = 0; gy < kLabelCellHeight; ++gy) {
            for (int gx = 0; gx < glyph.Width(); ++gx) {
                if ((image.Pixel(left + gx, y + gy) == ink) != glyph.Ink(gx, gy)) return false;
            }
        }
        return true;
    };
    std::string text;
    int left = x;
    while (left >= 0) {
        char found = 0;
        for (const char c : kLabelCharacters) {
            if (c != ' ' && fits(GlyphOf(c), left)) {
                found = c;
                break;
            }
        }
        if (found == 0 && fits(MissingGlyph(), left)) found = '?';
        if (found == 0) break;
        text += found;
        left += found == '?' ? MissingGlyph().Width() : GlyphOf(found).Width();
    }
    return text;
}

// The picture the program starts with: 500 x 500, white, start-up window, red axes.
inline void DrawStartPicture(Graph2D& graph) {
    graph.SetImageSize(500, 500);
    graph.FillImage(255);
    SetStartWindow(graph);
    DrawAxes(graph);
    graph.PointCount = 0;
}

// The Clear command: a white image with fresh axes and no points.
inline void ClearPicture(Graph2D& graph) {
    graph.FillImage(255);
    DrawAxes(graph);
    graph.PointCount = 0;
}

inline constexpr const char* kInvalidOperation = "Invalid floating point operation";
inline constexpr const char* kDivisionByZero = "Floating point division by zero";

// Runs `action` and checks that it raises the floating-point fault with its message.
template <typename Action>
void ExpectFault(Action&& action, FloatingPointFault fault, const char* message) {
    try {
        action();
        ADD_FAILURE() << "expected \"" << message << "\", but nothing was raised";
    } catch (const FloatingPointError& error) {
        EXPECT_EQ(error.fault(), fault);
        EXPECT_STREQ(error.what(), message);
    }
}

// A short readable list of pixels for failure messages.
inline std::string Describe(const PixelSet& pixels, std::size_t limit = 40) {
    std::ostringstream text;
    text << pixels.size() << " pixels {";
    std::size_t shown = 0;
    for (const Pixel& p : pixels) {
        if (shown++ == limit) {
            text << " ...";
            break;
        }
        text << " (" << p.first << "," << p.second << ")";
    }
    text << " }";
    return text.str();
}

}  // namespace lagrange::testing
