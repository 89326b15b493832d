#pragma once

#include <optional>

#include "layout.h"

namespace lagrange::app {

// Which of the panel's buttons gets the keyboard focus back when the panel
// returns after being hidden, minimised or left for another window: the one
// that had it when the panel went. Left to itself a platform may focus
// another button when a window comes back, and a key typed then would press
// a button the user did not aim at.
//
// A shell tells it when the panel goes away and asks it, each time the panel
// is back (shown, restored, activated), which button to focus; once the panel
// is active with that button focused, the user's own focus changes count.
class FocusMemory {
public:
    // The panel opens with this button focused.
    explicit FocusMemory(Button first) : kept_(first), owed_(true) {}

    // The panel went away with the focus on `focused` (none: on no button).
    // Only the first notice counts until the focus is given back: hiding a
    // minimised panel must not note whatever the focus became in between.
    void Left(std::optional<Button> focused) {
        if (owed_) return;
        kept_ = focused;
        owed_ = focused.has_value();
    }

    // The button to focus now that the panel is back; none when nothing is owed.
    std::optional<Button> Owed() const { return owed_ ? kept_ : std::nullopt; }
    // The button noted last, owed or not: where a platform activates windows
    // in a known order (Windows), the panel gives it the focus at every
    // activation.
    std::optional<Button> Kept() const { return kept_; }

    // The panel is active with the owed button focused (or that button can no
    // longer take the focus): nothing is owed any more.
    void GivenBack() { owed_ = false; }

private:
    std::optional<Button> kept_;
    bool owed_;
};

}  // namespace lagrange::app
