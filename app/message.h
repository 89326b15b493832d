#pragma once

#include <string>

#include "fp_error.h"

namespace lagrange::app {

// A modal message box: always an error icon and a single OK button, which
// Enter, Space and Escape press as well.
struct Message {
    std::string caption;
    std::string text;
    friend bool operator==(const Message&, const Message&) = default;
};

// Draw was asked for with no points. Centred on the screen, not on a window.
Message NoPointsMessage();

// The report of a fault that ended a command: its message with a full stop,
// captioned with the program's title.
Message ErrorReport(const FloatingPointError& error);

}  // namespace lagrange::app
