#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "extended.h"
#include "fnv_digest.h"
#include "operand_stream.h"

namespace lagrange::testing {

// The result of one operation as bytes, whichever unit computed it: the 80
// bits of an extended value (significand little-endian, then sign and
// exponent), the 64 bits of a double, the 32 bits of an integer or one byte for
// the ordering of a comparison, and the fault raised.
struct Outcome {
    std::array<std::uint8_t, 10> bytes{};
    std::uint8_t size = 0;
    std::optional<FloatingPointFault> fault;

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// Code of an ordering in an outcome: less, equivalent, greater, unordered.
enum class OrderCode : std::uint8_t { Less = 0, Equivalent = 1, Greater = 2, Unordered = 3 };

Outcome ExtendedOutcome(Extended value, std::optional<FloatingPointFault> fault);
Outcome DoubleOutcome(double value, std::optional<FloatingPointFault> fault);
Outcome Int32Outcome(std::int32_t value, std::optional<FloatingPointFault> fault);
Outcome OrderOutcome(OrderCode order);

// The operation computed with the software extended type. Converting a double
// and comparing have no fault to report.
Outcome SoftwareOutcome(Operation operation, const Operands& operands);

// Whether the operation reports faults at all (converting a double and
// comparing do not).
bool HasFaults(Operation operation);

// Adds the outcome to a digest: its bytes, then a fault code (0 none, 1
// invalid operation, 2 division by zero, 3 overflow) for operations with faults.
void AddToDigest(FnvDigest& digest, Operation operation, const Outcome& outcome);

// Adds the operands' bits to a digest (both extended values and the double).
void AddOperandsToDigest(FnvDigest& digest, const Operands& operands);

std::string Hex(const Outcome& outcome);
std::string Hex(Extended value);
std::string Hex(double value);
std::string Describe(Operation operation, const Operands& operands);

}  // namespace lagrange::testing
