/*
 * Adds two doubles in software extended arithmetic, then stores the sum as a double;
 * AddAsExtendedThenDouble falls back to this.
 */
#include "add_as_extended.h"

#include "extended.h"

namespace lagrange {

double AddAsExtendedThenDoubleInSoftware(double a, double b) { return StoreDouble(Extended(a) + Extended(b)); }

}  // namespace lagrange
