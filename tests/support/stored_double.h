/*
 * Captures either the double a computation returns or the floating-point fault it throws, and
 * compares two captures for gtest assertions. StoredBy runs the computation through FaultOf, so
 * the value stays 0.0 when a fault is thrown. SameStored first matches the faults, then, only when
 * no fault is expected, the bit patterns.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "double_bits.h"
#include "fault_of.h"
#include "fp_error.h"

namespace lagrange::testing {

// What a computation stored into a double, or the fault it raised instead.
struct StoredDouble {
    double value = 0.0;
    std::optional<FloatingPointFault> fault;
};

template <typename Compute>
StoredDouble StoredBy(Compute&& compute) {
    StoredDouble stored;
    stored.fault = FaultOf([&] { stored.value = compute(); });
    return stored;
}

inline std::string Describe(double x) {
    char text[64] = {};
    std::snprintf(text, sizeof text, "%a (%016llX)", x, static_cast<unsigned long long>(BitsOf(x)));
    return text;
}

// The same bits, or the same fault.
inline ::testing::AssertionResult SameStored(const StoredDouble& got, const StoredDouble& want) {
    if (got.fault != want.fault) {
        return ::testing::AssertionFailure() << (got.fault ? "a fault" : "no fault") << " instead of "
                                             << (want.fault ? "a fault" : "no fault");
    }
    // Comparing bits rather than values tells +0 from -0 and counts two NaNs with the same bits as
    // equal.
    if (!want.fault && BitsOf(got.value) != BitsOf(want.value)) {
        return ::testing::AssertionFailure() << Describe(got.value) << " instead of " << Describe(want.value);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace lagrange::testing
