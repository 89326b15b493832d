/*
 * Turns each floating-point fault into an exception whose what() text is a fixed message per
 * fault, while fault() keeps the kind.
 */
#include "fp_error.h"

namespace lagrange {

FloatingPointError::FloatingPointError(FloatingPointFault fault)
    : std::runtime_error(messageFor(fault)), fault_(fault) {}

const char* FloatingPointError::messageFor(FloatingPointFault fault) noexcept {
    switch (fault) {
    case FloatingPointFault::DivisionByZero: return "Floating point division by zero";
    case FloatingPointFault::InvalidOperation: return "Invalid floating point operation";
    case FloatingPointFault::Overflow: return "Floating point overflow";
    }
    // Reached only for a value outside the three enumerators, reported as an invalid operation.
    return "Invalid floating point operation";
}

}  // namespace lagrange
