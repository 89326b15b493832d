#pragma once

#include <array>
#include <cstdint>

namespace lagrange {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};

// The 256-colour halftone palette of the drawing. The twenty standard system
// colours sit at 0-9 and 246-255 (so 2 is dark green, 249 pure red and 255
// white), a 6x6x6 colour cube fills 10-225 and a grey ramp 226-245.
class HalftonePalette {
public:
    static constexpr int kSize = 256;

    HalftonePalette();

    const Rgb& operator[](std::uint8_t index) const { return colours_[index]; }
    const std::array<Rgb, kSize>& colours() const { return colours_; }

    // The entry closest to the colour (squared RGB distance). Ties go to the
    // higher index, so the system colours at the top of the table win over the
    // cube's copies of them: white lands on 255, red on 249.
    std::uint8_t NearestIndex(Rgb colour) const;

private:
    std::array<Rgb, kSize> colours_{};
};

// The one palette every image shares.
const HalftonePalette& Halftone();

}  // namespace lagrange
