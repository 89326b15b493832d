#pragma once

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QPoint>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "draw2d_window.h"
#include "fp_error.h"
#include "graph2d.h"
#include "palette.h"

namespace wintest {

using Pixel = std::pair<int, int>;  // column, row
using PixelSet = std::set<Pixel>;

inline std::uint8_t RedIndex() { return lagrange::Halftone().NearestIndex(lagrange::kRed); }

// The drawing's pixels, row by row, without the row padding.
inline std::vector<std::uint8_t> ImageBytes(const lagrange::Graph2D& graph) {
    const lagrange::PaletteImage& image = graph.Image();
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(image.Height()));
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) bytes.push_back(image.Pixel(x, y));
    }
    return bytes;
}

// Pixels whose index differs from `before`, with their new index.
inline std::map<Pixel, std::uint8_t> ChangedPixels(const std::vector<std::uint8_t>& before,
                                                    const lagrange::Graph2D& graph) {
    std::map<Pixel, std::uint8_t> changed;
    const lagrange::PaletteImage& image = graph.Image();
    std::size_t i = 0;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x, ++i) {
            if (i >= before.size() || before[i] != image.Pixel(x, y)) changed[{x, y}] = image.Pixel(x, y);
        }
    }
    return changed;
}

inline PixelSet Keys(const std::map<Pixel, std::uint8_t>& pixels) {
    PixelSet keys;
    for (const auto& [pixel, index] : pixels) keys.insert(pixel);
    return keys;
}

inline std::set<std::uint8_t> Values(const std::map<Pixel, std::uint8_t>& pixels) {
    std::set<std::uint8_t> values;
    for (const auto& [pixel, index] : pixels) values.insert(index);
    return values;
}

// The pixels of the straight line from a to b, both ends included, worked out
// in closed form: along the longer extent every step moves one pixel, and the
// shorter coordinate is the nearest one to the exact line, a half rounding back
// towards the start. The ends are first put in order of increasing x.
inline PixelSet LinePixels(Pixel a, Pixel b) {
    if (b.first < a.first) std::swap(a, b);
    const long long dx = static_cast<long long>(b.first) - a.first;
    const long long dy = static_cast<long long>(b.second) - a.second;
    const long long s = dy > 0 ? 1 : -1;
    const long long ady = dy < 0 ? -dy : dy;
    PixelSet pixels;
    if (dx >= ady) {
        for (long long k = 0; k <= dx; ++k) {
            const long long c = dx == 0 ? 0 : (2 * k * ady + dx - 1) / (2 * dx);
            pixels.insert({static_cast<int>(a.first + k), static_cast<int>(a.second + s * c)});
        }
    } else {
        for (long long k = 0; k <= ady; ++k) {
            const long long c = (2 * k * dx + ady - 1) / (2 * ady);
            pixels.insert({static_cast<int>(a.first + c), static_cast<int>(a.second + s * k)});
        }
    }
    return pixels;
}

// The polyline through the pixels of graph.Curve[0 .. count-1]: consecutive
// samples are joined when both lie inside the image, otherwise that segment is
// left out. A sample whose pixel cannot be computed (the mapping throws) ends
// the polyline there; `usable` then tells how many samples came before it.
inline PixelSet ExpectedPolyline(const lagrange::Graph2D& graph, int count, int* usable = nullptr) {
    const int width = graph.Image().Width();
    const int height = graph.Image().Height();
    const auto inside = [&](Pixel p) { return p.first >= 0 && p.first < width && p.second >= 0 && p.second < height; };
    std::vector<Pixel> samples;
    for (int j = 0; j < count; ++j) {
        try {
            const lagrange::WorldPoint& point = graph.Curve[static_cast<std::size_t>(j)];
            samples.emplace_back(graph.ScreenX(point.x), graph.ScreenY(point.y));
        } catch (const lagrange::FloatingPointError&) {
            break;
        }
    }
    if (usable != nullptr) *usable = static_cast<int>(samples.size());
    PixelSet pixels;
    for (std::size_t j = 1; j < samples.size(); ++j) {
        if (inside(samples[j - 1]) && inside(samples[j])) pixels.merge(LinePixels(samples[j - 1], samples[j]));
    }
    return pixels;
}

// The 21 x 21 plus of a point mark centred on (x, y).
inline PixelSet PlusPixels(int x, int y, int arm) {
    PixelSet pixels;
    for (int k = -arm; k <= arm; ++k) {
        pixels.insert({x + k, y});
        pixels.insert({x, y + k});
    }
    return pixels;
}

// What the screen shows of a top-level window right now, without letting any
// pending event run first. On a scaled display the picture has the device
// pixels, one for one: the offscreen platform's grab cuts a scaled window down
// to its size in logical pixels, so the picture comes from the window's
// backing store, which is all that platform's screen is.
inline QImage ShownPicture(QWidget& window) {
    if (window.devicePixelRatioF() != 1.0 && window.backingStore() != nullptr) {
        if (const auto* store = dynamic_cast<const QImage*>(window.backingStore()->paintDevice())) return store->copy();
    }
    return window.screen()->grabWindow(window.winId()).toImage();
}

// Empty when the drawing window's screen shows the image's palette colours
// pixel for pixel: every device pixel of the image pixel's block of
// window.Scale() x window.Scale() in its colour, nothing blended, whatever the
// display's scale; otherwise a description of the first pixel that differs.
inline QString ScreenMismatch(lagrange::ui::TDraw2D& window) {
    const QImage shown = ShownPicture(window);
    const double ratio = window.devicePixelRatioF();
    const int scale = window.Scale();
    const QPoint origin = window.Image1->mapTo(&window, QPoint(0, 0)) * ratio;
    const lagrange::PaletteImage& image = window.Drawing().Image();
    const QSize size(image.Width() * scale, image.Height() * scale);
    const auto where = [scale, ratio](int dx, int dy, int x, int y) {
        return scale == 1 && ratio == 1.0
                   ? QStringLiteral("pixel (%1,%2)").arg(x).arg(y)
                   : QStringLiteral("device pixel (%1,%2) of image pixel (%3,%4)").arg(dx).arg(dy).arg(x).arg(y);
    };
    for (int dy = 0; dy < size.height(); ++dy) {
        const int y = dy / scale;
        for (int dx = 0; dx < size.width(); ++dx) {
            const int x = dx / scale;
            const lagrange::Rgb colour = image.Palette()[image.Pixel(x, y)];
            const QPoint at = origin + QPoint(dx, dy);
            if (!shown.rect().contains(at)) return where(dx, dy, x, y) + QStringLiteral(" is off the screen");
            const QRgb seen = shown.pixel(at);
            if (qRed(seen) != colour.r || qGreen(seen) != colour.g || qBlue(seen) != colour.b) {
                return QStringLiteral("%1: screen shows #%2, image holds index %3")
                    .arg(where(dx, dy, x, y))
                    .arg(seen & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                    .arg(image.Pixel(x, y));
            }
        }
    }
    return {};
}

// Runs the application's event loop as the program does. Whatever the test
// scheduled decides when it ends; should nothing end it, a watchdog does, with
// an exit code no part of the program uses.
inline constexpr int kWatchdogExitCode = 99;
inline int RunEventLoop(int watchdogMs = 10000) {
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(kWatchdogExitCode); });
    watchdog.start(watchdogMs);
    return QCoreApplication::exec();
}

}  // namespace wintest
