#pragma once

#include <cfloat>

#include "extended.h"
#include "operand_stream.h"
#include "outcome.h"

// The reference: the x87 unit of an x86-64 processor, where long double is the
// 80-bit extended format itself.
static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384, "long double must be the x87 80-bit format");

namespace lagrange::testing {

// The 80 bits as an x87 value (the padding bytes stay zero) and back.
long double ToX87(Extended value);
Extended FromX87(long double value);

// The operation computed by the x87 unit with its faults masked, and the
// fault flags it raised (invalid operation, division by zero, overflow; the
// others are ignored). For Compare the fault is whatever the unit's compare
// raised, for FromDouble whatever its load of the double raised.
Outcome X87Outcome(Operation operation, const Operands& operands);

}  // namespace lagrange::testing
