#include "draw_sets.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "fnv_digest.h"
#include "random_bits.h"

namespace lagrange::testing {
namespace {

constexpr int kSize = 500;

// m * 2^e, exact for |m| < 2^53.
double Scaled(long long m, int e) { return std::ldexp(static_cast<double>(m), e); }

class SetMaker {
public:
    explicit SetMaker(std::uint64_t seed) : random_(seed) {}

    DrawSet Next() {
        const auto pick = random_.Below(100);
        if (pick < 28) return Spread();
        if (pick < 42) return Crowded();
        if (pick < 52) return Repeated();
        if (pick < 60) return Many();
        if (pick < 72) return BinaryGrid();
        if (pick < 80) return TinySpacing();
        if (pick < 92) return OtherWindow();
        return OutOfRange();
    }

private:
    int Count(int lo, int hi) { return random_.Between(lo, hi); }
    PixelPoint AnyPixel() { return {random_.Between(0, kSize - 1), random_.Between(0, kSize - 1)}; }

    // Presses anywhere on the image.
    DrawSet Spread() {
        DrawSet set;
        set.kind = "spread";
        const int n = Count(1, 21);
        for (int k = 0; k < n; ++k) set.presses.push_back(AnyPixel());
        return set;
    }

    // Presses in a narrow band of columns: the polynomial shoots far out of the
    // window and drawing stops part-way.
    DrawSet Crowded() {
        DrawSet set;
        set.kind = "crowded";
        const int n = Count(3, 21);
        const int band = Count(n, 3 * n + 20);
        const int left = random_.Between(0, kSize - band);
        std::vector<int> columns;
        for (int c = left; c < left + band; ++c) columns.push_back(c);
        // Distinct columns, in a random order.
        for (int k = 0; k < n; ++k) {
            const auto at = static_cast<std::size_t>(random_.Below(columns.size() - static_cast<std::size_t>(k))) + static_cast<std::size_t>(k);
            std::swap(columns[static_cast<std::size_t>(k)], columns[at]);
            set.presses.push_back({columns[static_cast<std::size_t>(k)], random_.Between(0, kSize - 1)});
        }
        return set;
    }

    // A column pressed twice, or a double click: division by zero, or an
    // invalid operation where the sample meets the node.
    DrawSet Repeated() {
        DrawSet set = Spread();
        set.kind = "repeated";
        if (set.presses.size() < 2) set.presses.push_back(AnyPixel());
        const std::size_t from = static_cast<std::size_t>(random_.Below(set.presses.size()));
        PixelPoint again = set.presses[from];
        if (random_.Coin()) again.y = random_.Between(0, kSize - 1);  // same column only
        set.presses.insert(set.presses.begin() + static_cast<long>(random_.Below(set.presses.size() + 1)), again);
        return set;
    }

    // More nodes than the original 21, up to a few hundred.
    DrawSet Many() {
        DrawSet set;
        set.kind = "many";
        const int n = random_.Percent(85) ? Count(22, 60) : Count(61, 300);
        if (random_.Coin()) {
            for (int k = 0; k < n; ++k) set.presses.push_back(AnyPixel());
        } else {
            for (int k = 0; k < n; ++k) {
                set.points.push_back({Scaled(random_.Between(-(1 << 20), 1 << 20), -17), Scaled(random_.Between(-(1 << 20), 1 << 20), -17)});
            }
        }
        return set;
    }

    // Coordinates k / 2^m: differences, products and samples meet exact halves
    // of the six-byte and double grids.
    DrawSet BinaryGrid() {
        DrawSet set;
        set.kind = "binary grid";
        const int n = Count(1, 21);
        const int m = random_.Between(0, 12);
        const int limit = 5 << m;
        for (int k = 0; k < n; ++k) {
            set.points.push_back({Scaled(random_.Between(-limit, limit), -m), Scaled(random_.Between(-limit, limit), -m)});
        }
        return set;
    }

    // Nodes so close that their differences are tiny: the basis products
    // overflow the six-byte range (or the nodes narrow to the same value).
    DrawSet TinySpacing() {
        DrawSet set;
        set.kind = "tiny spacing";
        const int n = Count(2, 30);
        const int e = random_.Between(8, 60);
        const long long base = random_.Between(-5000, 5000);
        for (int k = 0; k < n; ++k) {
            const double x = Scaled(base, -10) + Scaled(random_.Between(-40, 40), -e);
            set.points.push_back({x, Scaled(random_.Between(-6000, 6000), -10)});
        }
        return set;
    }

    // Another world window, with points inside it (and a few outside).
    DrawSet OtherWindow() {
        DrawSet set;
        set.kind = "other window";
        set.startWindow = false;
        const int e = random_.Between(-30, 30);
        const long long x0 = random_.Between(-1000, 1000);
        const long long y0 = random_.Between(-1000, 1000);
        // Extents that divide the 500 pixels evenly make the scale a power of
        // two: samples, marks and points then fall exactly on half pixels.
        static constexpr int kEven[] = {125, 250, 500, 1000, 2000};
        const long long w = random_.Percent(50) ? kEven[random_.Below(std::size(kEven))] : random_.Between(1, 2000);
        const long long h = random_.Percent(50) ? kEven[random_.Below(std::size(kEven))] : random_.Between(1, 2000);
        set.xMin = Scaled(x0, e);
        set.xMax = Scaled(x0 + w, e);
        set.yMin = Scaled(y0, e);
        set.yMax = Scaled(y0 + h, e);
        if (random_.Percent(30)) {
            // Bounds off the binary grid, like decimal fractions.
            set.xMin = Scaled(x0, e) / 10.0;
            set.xMax = Scaled(x0 + w, e) / 10.0;
        }
        const int n = Count(1, 21);
        if (random_.Percent(30)) {
            for (int k = 0; k < n; ++k) set.presses.push_back(AnyPixel());
            return set;
        }
        for (int k = 0; k < n; ++k) {
            set.points.push_back({Scaled(x0 * 64 + random_.Between(-8, static_cast<int>(w) * 64 + 8), e - 6),
                                  Scaled(y0 * 64 + random_.Between(-8, static_cast<int>(h) * 64 + 8), e - 6)});
        }
        return set;
    }

    // Coordinates too large for six bytes (overflow when the nodes are made) or
    // so small that they narrow to zero.
    DrawSet OutOfRange() {
        DrawSet set;
        set.kind = "out of range";
        const int n = Count(1, 8);
        for (int k = 0; k < n; ++k) {
            const int e = random_.Percent(50) ? random_.Between(100, 140) : random_.Between(-170, -120);
            const int magnitude = random_.Between(1, 1 << 20);
            const double big = Scaled(random_.Coin() ? magnitude : -magnitude, e);
            const double ordinary = Scaled(random_.Between(-5000, 5000), -10);
            set.points.push_back(random_.Coin() ? WorldPoint{ordinary, big} : WorldPoint{big, ordinary});
        }
        return set;
    }

    RandomBits random_;
};

}  // namespace

std::vector<DrawSet> MakeDrawSets(std::uint64_t seed, int count) {
    SetMaker maker(seed);
    std::vector<DrawSet> sets;
    sets.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        DrawSet set = maker.Next();
        set.N = static_cast<int>(set.presses.empty() ? set.points.size() : set.presses.size());
        sets.push_back(std::move(set));
    }
    return sets;
}

}  // namespace lagrange::testing

namespace lagrange::testing {

std::uint64_t DigestOf(const std::vector<DrawSet>& sets) {
    FnvDigest digest;
    const auto add = [&digest](double value) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        digest.Word(bits);
    };
    for (const DrawSet& set : sets) {
        digest.Byte(set.startWindow ? 1 : 0);
        for (double bound : {set.xMin, set.xMax, set.yMin, set.yMax}) add(bound);
        for (const PixelPoint& press : set.presses) {
            digest.Word(static_cast<std::uint32_t>(press.x), 4);
            digest.Word(static_cast<std::uint32_t>(press.y), 4);
        }
        for (const WorldPoint& point : set.points) {
            add(point.x);
            add(point.y);
        }
        digest.Word(static_cast<std::uint32_t>(set.N), 4);
    }
    return digest.Value();
}

}  // namespace lagrange::testing
