#pragma once

#include <optional>

#include "fp_error.h"

namespace lagrange::testing {

// Runs an action and returns the floating-point fault it raised, if any.
template <typename Action>
std::optional<FloatingPointFault> FaultOf(Action&& action) {
    try {
        action();
    } catch (const FloatingPointError& error) {
        return error.fault();
    }
    return std::nullopt;
}

}  // namespace lagrange::testing
