#pragma once

namespace lagrange::testing {

// How many allocations this executable has made through operator new so far
// (allocation_count.cpp replaces the global operator new to count them).
long long AllocationsSoFar();

}  // namespace lagrange::testing
