#pragma once

#include <functional>

namespace lagrange::ui {

// The one place where floating-point faults are caught. Every handler the
// windows connect runs through it: a fault ends the handler, the error report
// shows its message, and the program goes on. Letting the exception unwind
// through Qt's own event dispatch instead would not be safe.
void RunGuarded(const std::function<void()>& handler);

template <typename Handler>
auto Guarded(Handler handler) {
    return [handler](auto&&... args) {
        RunGuarded([&] { handler(args...); });
    };
}

}  // namespace lagrange::ui
