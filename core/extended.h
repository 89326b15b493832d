#pragma once

#include <cfloat>
#include <cstdint>

#include "fp_error.h"

// Arithmetic helpers for the 80-bit extended format. Every expression of the
// program is evaluated in long double and only rounded where it is stored; these
// helpers are the places where the x87 unit would raise one of its faults.
static_assert(LDBL_MANT_DIG == 64, "long double must be the x87 80-bit format (64-bit significand)");

namespace lagrange {

// Throws the fault; kept out of line so the checks below stay small.
[[noreturn]] void RaiseFault(FloatingPointFault fault);

// a / b as the x87 unit computes it: a zero divisor raises "division by zero",
// or "invalid operation" when the dividend is zero as well; a NaN operand or
// infinity / infinity is an invalid operation. Inline: it sits in the
// innermost loop of the curve evaluation.
inline long double Divide(long double a, long double b) {
    if (b == 0.0L) [[unlikely]] {
        RaiseFault(a == 0.0L || a != a ? FloatingPointFault::InvalidOperation : FloatingPointFault::DivisionByZero);
    }
    const long double quotient = a / b;
    if (quotient != quotient) [[unlikely]] RaiseFault(FloatingPointFault::InvalidOperation);
    return quotient;
}

// Stores an extended value into a double: rounds to nearest; a finite value too
// large for a double raises "overflow", a NaN raises "invalid operation".
double StoreDouble(long double value);

// Rounds to the nearest 32-bit integer, ties to even; a value outside the range
// (or NaN, or an infinity) raises "invalid operation".
std::int32_t RoundToInt32(long double value);

}  // namespace lagrange
