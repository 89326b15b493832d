#pragma once

#include <array>
#include <string_view>

namespace lagrange::app {

// Where the program's windows open and what they say: the same on every
// platform. Positions are of the window's outer frame on the screen; sizes of
// controls are client pixels at a scale of 1.

struct Place {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct Size {
    int width = 0;
    int height = 0;
};

// The title of the program: the caption of its error report, the name of its
// menu entry.
inline constexpr std::string_view kApplicationTitle = "Lagrange Interpolation";

// --- the control panel ---
inline constexpr std::string_view kPanelTitle = "Control Panel";
inline constexpr Place kPanelFrame{5, 83, 279, 138};
inline constexpr Size kPanelClient{271, 111};
// Pixel height of the panel's font, and of the larger font of its text.
inline constexpr int kPanelFontPixels = 11;
inline constexpr int kPanelTextFontPixels = 15;

enum class Button { Draw, Clear, Exit };

struct ButtonLayout {
    Button button;
    std::string_view caption;
    Place place;
};

// Left to right, as they stand on the panel.
inline constexpr std::array<ButtonLayout, 3> kButtons{{
    {Button::Draw, "Draw", {7, 7, 59, 26}},
    {Button::Clear, "Clear", {72, 7, 60, 26}},
    {Button::Exit, "Exit", {137, 7, 65, 26}},
}};
// The order Tab moves through them.
inline constexpr std::array<Button, 3> kTabOrder{Button::Clear, Button::Draw, Button::Exit};
// The button that has the keyboard focus when the panel opens.
inline constexpr Button kFirstFocus = Button::Clear;

inline constexpr std::string_view kPanelText = "Set Points by Mouse";
// The text grows to the right with its font rather than being cut.
inline constexpr Place kPanelTextPlace{26, 46, 126, 20};

// --- the drawing window ---
// Its title until the program has set it up, and from then on.
inline constexpr std::string_view kDrawingFirstTitle = "2D - Curves";
inline constexpr std::string_view kDrawingTitle = "Interpolation";
inline constexpr Place kDrawingFrame{311, 91, 508, 527};
inline constexpr Size kDrawingClient{500, 500};

// For screen readers: the drawing's name and how it is used. Its description
// starts with its state (Program::DrawingDescription).
inline constexpr std::string_view kDrawingName = "Interpolation drawing";
inline constexpr std::string_view kDrawingDescription =
    "x from \u2212" "5 to 5 and y from \u2212" "6 to 6. The arrow keys move the cursor, with Shift by 10 pixels; "
    "Space, Enter or a mouse press adds a point there. Draw on the control panel draws the polynomial through the "
    "points, Clear starts again. F6 moves between the drawing and the control panel.";

constexpr const ButtonLayout& LayoutOf(Button button) {
    for (const ButtonLayout& layout : kButtons) {
        if (layout.button == button) return layout;
    }
    return kButtons[0];
}

}  // namespace lagrange::app
