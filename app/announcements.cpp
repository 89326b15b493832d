#include "announcements.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "graph2d.h"

namespace lagrange::app {

namespace {

constexpr std::string_view kMinus = "\u2212";

// Every sentence, with its blanks: {n} a number, {points} "point" or "points"
// to go with it, {at} a world position, {capacity} the most points a drawing
// holds.
struct Form {
    Happening happening;
    std::string_view text;
};
constexpr std::array<Form, 5> kForms{{
    {Happening::CursorMoved, "{at}"},
    {Happening::PointAdded, "Point {n} at {at}"},
    {Happening::PointRefused, "Point not added: the drawing holds {capacity} points"},
    {Happening::CurveDrawn, "Curve drawn through {n} {points}"},
    {Happening::Cleared, "Drawing cleared"},
}};

constexpr std::string_view kNoPoints = "No points";
constexpr std::string_view kStateWithCurve = "{n} {points}, curve drawn, last point {at}";
constexpr std::string_view kStateWithoutCurve = "{n} {points}, no curve, last point {at}";

std::string Position(WorldPoint at) {
    return "x " + TwoDecimals(at.x) + ", y " + TwoDecimals(at.y);
}

std::string Filled(std::string_view form, const Facts& facts) {
    std::string text;
    while (!form.empty()) {
        const std::size_t open = form.find('{');
        text += form.substr(0, open);
        if (open == std::string_view::npos) break;
        const std::size_t close = form.find('}', open);
        const std::string_view blank = form.substr(open + 1, close - open - 1);
        if (blank == "n") text += std::to_string(facts.count);
        if (blank == "points") text += facts.count == 1 ? "point" : "points";
        if (blank == "at") text += Position(facts.at);
        if (blank == "capacity") text += std::to_string(kPointCapacity);
        form.remove_prefix(close + 1);
    }
    return text;
}

}  // namespace

std::string Sentence(Happening happening, const Facts& facts) {
    for (const Form& form : kForms) {
        if (form.happening == happening) return Filled(form.text, facts);
    }
    return {};
}

std::string DrawingState(int points, bool curveDrawn, std::optional<WorldPoint> last) {
    if (points <= 0 || !last) return std::string(kNoPoints);
    return Filled(curveDrawn ? kStateWithCurve : kStateWithoutCurve, {points, *last});
}

std::string TwoDecimals(double value) {
    // Hundredths, rounded half away from zero: no pixel of the drawing lies on
    // a tie, and integer arithmetic gives the same digits on every platform.
    const long long hundredths = std::llround(value * 100.0);
    const long long whole = std::llabs(hundredths);
    // Appended piece by piece: GCC 12 warns (-Wrestrict, wrongly) about a
    // chain of string + string at -O3.
    std::string text = hundredths < 0 ? std::string(kMinus) : std::string();
    text += std::to_string(whole / 100);
    text += '.';
    text += static_cast<char>('0' + whole % 100 / 10);
    text += static_cast<char>('0' + whole % 10);
    return text;
}

}  // namespace lagrange::app
