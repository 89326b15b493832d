#pragma once

#include <stdexcept>
#include <string>

namespace lagrange {

// The three floating-point faults the program can run into. The x87 unit would
// trap on them; we detect them explicitly and throw, so that the user gets the
// same plain report whatever operation went wrong.
enum class FloatingPointFault { DivisionByZero, InvalidOperation, Overflow };

class FloatingPointError : public std::runtime_error {
public:
    explicit FloatingPointError(FloatingPointFault fault);

    FloatingPointFault fault() const noexcept { return fault_; }

    static const char* messageFor(FloatingPointFault fault) noexcept;

private:
    FloatingPointFault fault_;
};

}  // namespace lagrange
