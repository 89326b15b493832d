#include "extended.h"

#include <cmath>

#include "fp_error.h"

namespace lagrange {

void RaiseFault(FloatingPointFault fault) {
    throw FloatingPointError(fault);
}

double StoreDouble(long double value) {
    if (std::isnan(value)) throw FloatingPointError(FloatingPointFault::InvalidOperation);
    const double stored = static_cast<double>(value);
    if (std::isinf(stored) && !std::isinf(value)) throw FloatingPointError(FloatingPointFault::Overflow);
    return stored;
}

std::int32_t RoundToInt32(long double value) {
    // nearbyintl rounds in the current mode, which the program never changes
    // from round-to-nearest-even.
    const long double rounded = std::nearbyintl(value);
    if (!(rounded >= -2147483648.0L && rounded <= 2147483647.0L)) {
        throw FloatingPointError(FloatingPointFault::InvalidOperation);
    }
    return static_cast<std::int32_t>(rounded);
}

}  // namespace lagrange
