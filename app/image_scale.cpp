#include "image_scale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lagrange::app {

namespace {

// A browser reports its ratio as a float: 2 may come as 1.9999999. A ratio
// that close to a whole number counts as that number.
constexpr double kRatioSlack = 1e-4;

// Division rounding towards minus infinity, for offsets left of or above the image.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

std::int64_t CeilDiv(std::int64_t value, std::int64_t divisor) {
    return -FloorDiv(-value, divisor);
}

std::int32_t Saturated(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// How many blocks of `image` pixels fit into `room` device pixels beside `frame`.
std::int64_t ScalesThatFit(int room, int frame, int image) {
    if (image <= 0) return std::numeric_limits<std::int64_t>::max();
    return (static_cast<std::int64_t>(room) - frame) / image;
}

}  // namespace

int ImageScale(const ScreenRoom& room) {
    // NaN, infinities and ratios below 1 ask for no enlargement.
    if (!(room.ratio >= 1.0)) return 1;
    const double asked = std::floor(std::min(room.ratio + kRatioSlack, 1e6));
    const std::int64_t fitting = std::min(ScalesThatFit(room.workArea.width, room.frame.width, room.image.width),
                                          ScalesThatFit(room.workArea.height, room.frame.height, room.image.height));
    return static_cast<int>(std::max<std::int64_t>(1, std::min(static_cast<std::int64_t>(asked), fitting)));
}

int ImagePixelOf(std::int64_t offset, int scale) {
    return Saturated(FloorDiv(offset, std::max(1, scale)));
}

ImagePixel PressedPixel(std::int64_t deviceX, std::int64_t deviceY, int scale, Size image, Size view) {
    const auto along = [scale](std::int64_t offset, int count, int length) {
        const std::int32_t pixel = ImagePixelOf(offset, scale);
        if (offset >= 0 && offset < length) return std::clamp(pixel, 0, std::max(0, count - 1));
        return pixel;
    };
    return {along(deviceX, image.width, view.width), along(deviceY, image.height, view.height)};
}

}  // namespace lagrange::app

namespace lagrange::app {

PixelRect DeviceAreaOf(PixelRect imageArea, int scale) {
    const std::int64_t k = std::max(1, scale);
    return {Saturated(imageArea.left * k), Saturated(imageArea.top * k), Saturated(imageArea.right * k),
            Saturated(imageArea.bottom * k)};
}

PixelRect ImageAreaCoveredBy(PixelRect deviceArea, int scale, PixelRect image) {
    const std::int64_t k = std::max(1, scale);
    return Clip(CeilDiv(deviceArea.left, k), CeilDiv(deviceArea.top, k), FloorDiv(deviceArea.right, k),
                FloorDiv(deviceArea.bottom, k), image);
}

}  // namespace lagrange::app
