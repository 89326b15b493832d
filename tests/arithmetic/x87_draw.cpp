/*
 * Reproduces the program's drawing and interpolation with long double arithmetic on the x87 unit,
 * and turns the faults the unit would raise into FloatingPointError exceptions. SetWindow derives
 * the scale and offset fields that ScreenX, ScreenY, WorldX and WorldY use, so it has to run
 * before any mapping. SetPoint maps a pixel back to the world, marks it and appends it to Points.
 * ComputeAndDrawCurve builds the x samples, evaluates the Lagrange polynomial through the stored
 * points in six-byte precision and draws the samples as a polyline into the image bytes.
 */
#include "x87_draw.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "lagrange_curve.h"
#include "line_raster.h"

namespace lagrange::testing {
namespace {

// ---------------------------------------------------------------- x87 helpers

[[noreturn]] void Raise(FloatingPointFault fault) { throw FloatingPointError(fault); }

// a / b as the x87 unit computes it, with the faults it would raise.
long double Divide(long double a, long double b) {
    if (b == 0.0L) [[unlikely]] {
        // 0/0 and a NaN numerator are invalid operations, and any other numerator over zero is a
        // division by zero; a != a is the NaN test.
        Raise(a == 0.0L || a != a ? FloatingPointFault::InvalidOperation : FloatingPointFault::DivisionByZero);
    }
    const long double quotient = a / b;
    // A NaN quotient, as from infinity over infinity or a NaN divisor, is an invalid operation.
    if (quotient != quotient) [[unlikely]] Raise(FloatingPointFault::InvalidOperation);
    return quotient;
}

double StoreDouble(long double value) {
    if (std::isnan(value)) Raise(FloatingPointFault::InvalidOperation);
    const double stored = static_cast<double>(value);
    // An infinity that appears only through narrowing is an overflow, while an infinite input
    // passes through unchanged.
    if (std::isinf(stored) && !std::isinf(value)) Raise(FloatingPointFault::Overflow);
    return stored;
}

std::int32_t RoundToInt32(long double value) {
    // The program never leaves round-to-nearest-even.
    const long double rounded = std::nearbyintl(value);
    // The negated test also rejects a NaN, because a NaN fails both comparisons.
    if (!(rounded >= -2147483648.0L && rounded <= 2147483647.0L)) Raise(FloatingPointFault::InvalidOperation);
    return static_cast<std::int32_t>(rounded);
}

// ---------------------------------------------------------------- six-byte reals on x87 bits

constexpr int kExponentShift = 16383 - 129;
// The low significand bits dropped to keep 40 of 64. With kExponentShift, 1.0 (biased 16383) gets
// the six-byte exponent 129.
constexpr int kDroppedBits = 24;

struct Bits {
    bool negative;
    int exponent;
    std::uint64_t significand;
};

Bits Unpack(long double value) {
    unsigned char raw[sizeof(long double)];
    // Reads the x87 layout in the first ten bytes: eight significand bytes, then the sign and
    // exponent word.
    std::memcpy(raw, &value, sizeof raw);
    Bits bits{};
    std::memcpy(&bits.significand, raw, 8);
    std::uint16_t signAndExponent = 0;
    std::memcpy(&signAndExponent, raw + 8, 2);
    bits.negative = (signAndExponent & 0x8000u) != 0;
    bits.exponent = signAndExponent & 0x7FFF;
    return bits;
}

long double Pack(const Bits& bits) {
    // Zeroed so that any bytes past the first ten are defined.
    unsigned char raw[sizeof(long double)] = {};
    std::memcpy(raw, &bits.significand, 8);
    const auto signAndExponent = static_cast<std::uint16_t>((bits.negative ? 0x8000u : 0u) | static_cast<unsigned>(bits.exponent));
    std::memcpy(raw + 8, &signAndExponent, 2);
    long double value = 0.0L;
    std::memcpy(&value, raw, sizeof raw);
    return value;
}

// Narrowed to six bytes and widened again: 40 significant bits, halves away
// from zero, +0 below 2^-128, "overflow" from 2^127 on (and for infinities and
// NaNs).
long double RoundFloat48(long double value) {
    const Bits bits = Unpack(value);
    // Rounds by adding the highest dropped bit, bit 23. For significand 0xFFFFFFFFFF800000 the sum
    // is 2^40, which the next step halves to 2^39 while raising the exponent.
    std::uint64_t kept = (bits.significand >> kDroppedBits) + ((bits.significand >> (kDroppedBits - 1)) & 1u);
    int exponent = bits.exponent - kExponentShift;
    if ((kept >> 40) != 0) {
        kept >>= 1;
        ++exponent;
    }
    // Exponent 0 or below covers values under 2^-128, including x87 zeros and subnormals, and all
    // of them give +0 with the sign lost.
    if (exponent <= 0) return 0.0L;
    if (exponent > 255) Raise(FloatingPointFault::Overflow);
    return Pack(Bits{bits.negative, exponent + kExponentShift, kept << kDroppedBits});
}

}  // namespace

// ---------------------------------------------------------------- mapping

X87Drawing::X87Drawing(const PaletteImage& image, const Graph2D& window)
    : Image(image.Bytes()), Width(image.Width()), Height(image.Height()), Stride(image.Stride()),
      XMin(window.XMin), XMax(window.XMax), YMin(window.YMin), YMax(window.YMax), Points(window.Points),
      Curve(window.Curve), PointCount(window.PointCount) {}

void X87Drawing::SetWindow(double xMin, double xMax, double yMin, double yMax) {
    // The bounds are subtracted in long double before the division, and each result is stored as a
    // double. Equal bounds make Divide raise.
    KX = StoreDouble(Divide(Width, static_cast<long double>(xMax) - xMin));
    KY = StoreDouble(Divide(Height, static_cast<long double>(yMax) - yMin));
    // The offsets put xMin at column 0 and yMax at row 0, so rows grow downward as Y falls.
    OX = StoreDouble(-static_cast<long double>(xMin) * KX);
    OY = StoreDouble(static_cast<long double>(yMax) * KY);
}

// The product and the sum stay in long double until the rounding to an integer.
std::int32_t X87Drawing::ScreenX(double X) const { return RoundToInt32(static_cast<long double>(KX) * X + OX); }

std::int32_t X87Drawing::ScreenY(double Y) const {
    return RoundToInt32(static_cast<long double>(OY) - static_cast<long double>(KY) * Y);
}

// Inverts ScreenX by undoing the offset and the scale; WorldY does the same for rows. A zero scale
// makes Divide raise.
double X87Drawing::WorldX(std::int32_t SX) const { return StoreDouble(Divide(static_cast<long double>(SX) - OX, KX)); }

double X87Drawing::WorldY(std::int32_t SY) const { return StoreDouble(Divide(static_cast<long double>(OY) - SY, KY)); }

// ---------------------------------------------------------------- drawing

void X87Drawing::DrawLine(PixelPoint A, PixelPoint B, std::uint8_t Color) {
    // Nothing is clipped: a line with either end outside the image is dropped whole.
    if (!Contains(A.x, A.y) || !Contains(B.x, B.y)) return;
    RasterLine(A, B, [&](long long x, long long y) { Image[static_cast<std::size_t>(y * Stride + x)] = Color; });
}

void X87Drawing::DrawCross(WorldPoint P, std::uint8_t Size, std::uint8_t Color) {
    const std::int32_t cx = ScreenX(P.x);
    const std::int32_t cy = ScreenY(P.y);
    // The centre must lie at least Size pixels from every edge so that both arms, 2 * Size + 1
    // pixels each, fit.
    if (cx < Size || cx >= Width - Size || cy < Size || cy >= Height - Size) return;
    DrawLine({cx - Size, cy}, {cx + Size, cy}, Color);
    DrawLine({cx, cy - Size}, {cx, cy + Size}, Color);
}

void X87Drawing::DrawCurve(std::span<const WorldPoint> Pts, std::uint8_t Color) {
    if (Pts.empty()) return;
    PixelPoint a{ScreenX(Pts[0].x), ScreenY(Pts[0].y)};
    // An empty span draws nothing and a single point draws no segment. A segment leaving the image
    // is skipped, but later segments are still drawn.
    for (std::size_t i = 1; i < Pts.size(); ++i) {
        const PixelPoint b{ScreenX(Pts[i].x), ScreenY(Pts[i].y)};
        if (Contains(a.x, a.y) && Contains(b.x, b.y)) DrawLine(a, b, Color);
        a = b;
    }
}

void X87Drawing::SetPoint(std::int32_t X, std::int32_t Y) {
    // The point is marked before it is stored at index PointCount.
    WorldPoint P{WorldX(X), WorldY(Y)};
    DrawCross(P, kMarkSize, kMarkIndex);
    Points[static_cast<std::size_t>(PointCount)] = P;
    ++PointCount;
}

// ---------------------------------------------------------------- the Draw command

void X87Drawing::ComputeAndDrawCurve(int N) {
    Curve[0].x = XMin;
    Step = StoreDouble(Divide(static_cast<long double>(XMax) - XMin, kSampleCount));
    for (int i = 1; i < kSampleCount; ++i) {
        // Each x is the previous x plus Step, stored to double every time, so rounding errors
        // build up along the samples.
        Curve[i].x = StoreDouble(static_cast<long double>(Curve[i - 1].x) + Step);
    }

    // N is clamped into 0..kPointCapacity. With no points the sum stays 0, so every sample gets y
    // = 0.
    const int count = std::clamp(N, 0, kPointCapacity);
    std::vector<long double> NodeX(static_cast<std::size_t>(count)), NodeY(static_cast<std::size_t>(count));
    for (std::size_t k = 0; k < NodeX.size(); ++k) {
        // The nodes are rounded to six bytes once, before the sample loop.
        NodeX[k] = RoundFloat48(Points[k].x);
        NodeY[k] = RoundFloat48(Points[k].y);
    }

    for (int s = 0; s < kSampleCount; ++s) {
        const long double x = RoundFloat48(Curve[s].x);
        long double sum = 0.0L;
        for (int i = 0; i < count; ++i) {
            long double L = 1.0L;
            for (int j = 0; j < count; ++j) {
                if (j == i) continue;
                // Builds the basis L_i(x) as the product of (x - x_j) / (x_i - x_j) over every j
                // other than i, rounding to six bytes after each factor. Two nodes with equal x
                // give a zero denominator, and Divide raises.
                L = RoundFloat48(Divide((x - NodeX[j]) * L, NodeX[i] - NodeX[j]));
            }
            // Adds L_i times y_i to the sum, rounding to six bytes after each term.
            sum = RoundFloat48(L * NodeY[i] + sum);
        }
        Curve[s].y = StoreDouble(sum);
    }
    // Only the first kSampleCount samples are drawn, in the curve colour.
    DrawCurve(std::span<const WorldPoint>(Curve).first(kSampleCount), kCurveIndex);
}

}  // namespace lagrange::testing
