/*
 * Turns each operation's result into the byte form of Outcome and computes those results with the
 * software type. It also feeds outcomes and operands into an FNV digest and formats both as hex
 * for failure messages. SoftwareOutcome dispatches on the operation. AddToDigest and
 * AddOperandsToDigest fix exactly which bytes are hashed, so the committed digests depend on this
 * byte order and on the fault codes.
 */
#include "outcome.h"

#include <cstdio>
#include <cstring>

namespace lagrange::testing {

Outcome ExtendedOutcome(Extended value, std::optional<FloatingPointFault> fault) {
    Outcome outcome;
    const std::uint64_t significand = value.Significand();
    // Bytes 0 to 7 hold the significand, least significant first, and bytes 8 and 9 hold the sign
    // and exponent word, matching the x87 memory layout.
    for (int i = 0; i < 8; ++i) outcome.bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(significand >> (8 * i));
    outcome.bytes[8] = static_cast<std::uint8_t>(value.SignAndExponent());
    outcome.bytes[9] = static_cast<std::uint8_t>(value.SignAndExponent() >> 8);
    outcome.size = 10;
    outcome.fault = fault;
    return outcome;
}

Outcome DoubleOutcome(double value, std::optional<FloatingPointFault> fault) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Outcome outcome;
    for (int i = 0; i < 8; ++i) outcome.bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
    outcome.size = 8;
    outcome.fault = fault;
    return outcome;
}

Outcome Int32Outcome(std::int32_t value, std::optional<FloatingPointFault> fault) {
    const auto bits = static_cast<std::uint32_t>(value);
    Outcome outcome;
    for (int i = 0; i < 4; ++i) outcome.bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
    outcome.size = 4;
    outcome.fault = fault;
    return outcome;
}

Outcome OrderOutcome(OrderCode order) {
    Outcome outcome;
    outcome.bytes[0] = static_cast<std::uint8_t>(order);
    outcome.size = 1;
    return outcome;
}

bool HasFaults(Operation operation) {
    return operation != Operation::FromDouble && operation != Operation::Compare;
}

Outcome SoftwareOutcome(Operation operation, const Operands& operands) {
    const auto extended = [](Checked<Extended> result) { return ExtendedOutcome(result.value, result.fault); };
    switch (operation) {
    case Operation::Add: return extended(Add(operands.a, operands.b));
    case Operation::Subtract: return extended(Subtract(operands.a, operands.b));
    case Operation::Multiply: return extended(Multiply(operands.a, operands.b));
    case Operation::Divide: return extended(Divide(operands.a, operands.b));
    case Operation::ToDouble: {
        const Checked<double> result = ToDouble(operands.a);
        return DoubleOutcome(result.value, result.fault);
    }
    case Operation::ToInt32: {
        const Checked<std::int32_t> result = ToInt32(operands.a);
        return Int32Outcome(result.value, result.fault);
    }
    // Converting a double always reports no fault.
    case Operation::FromDouble: return ExtendedOutcome(Extended(operands.d), std::nullopt);
    case Operation::Compare: {
        // An operand that is a NaN makes the ordering unordered, which reaches the last return.
        const std::partial_ordering order = operands.a <=> operands.b;
        if (order == std::partial_ordering::less) return OrderOutcome(OrderCode::Less);
        if (order == std::partial_ordering::greater) return OrderOutcome(OrderCode::Greater);
        if (order == std::partial_ordering::equivalent) return OrderOutcome(OrderCode::Equivalent);
        return OrderOutcome(OrderCode::Unordered);
    }
    }
    // Reached only for a value outside the enumeration, and the outcome then has size 0.
    return {};
}

void AddToDigest(FnvDigest& digest, Operation operation, const Outcome& outcome) {
    // Only the first size bytes are hashed, so the unused zeroed bytes never reach the digest.
    digest.Bytes(outcome.bytes.data(), outcome.size);
    // FromDouble and Compare outcomes add no fault byte at all, not even a 0.
    if (!HasFaults(operation)) return;
    std::uint8_t code = 0;
    if (outcome.fault) {
        switch (*outcome.fault) {
        case FloatingPointFault::InvalidOperation: code = 1; break;
        case FloatingPointFault::DivisionByZero: code = 2; break;
        case FloatingPointFault::Overflow: code = 3; break;
        }
    }
    digest.Byte(code);
}

void AddOperandsToDigest(FnvDigest& digest, const Operands& operands) {
    // All three operand fields are hashed for every operation, so fields that an operation ignores
    // still count. Each extended value contributes its significand and its sign and exponent word,
    // and the double contributes its 64 bits.
    for (const Extended& value : {operands.a, operands.b}) {
        digest.Word(value.Significand());
        digest.Word(value.SignAndExponent(), 2);
    }
    std::uint64_t bits = 0;
    std::memcpy(&bits, &operands.d, sizeof bits);
    digest.Word(bits);
}

std::string Hex(const Outcome& outcome) {
    std::string text;
    char digits[4];
    // Most significant byte first, as numbers are written.
    for (int i = outcome.size - 1; i >= 0; --i) {
        std::snprintf(digits, sizeof digits, "%02X", outcome.bytes[static_cast<std::size_t>(i)]);
        text += digits;
        if (outcome.size == 10 && i == 8) text += ':';
    }
    // Compare and FromDouble outcomes never carry a fault, so they always print as no fault.
    if (!outcome.fault) return text + " (no fault)";
    switch (*outcome.fault) {
    case FloatingPointFault::InvalidOperation: return text + " (invalid operation)";
    case FloatingPointFault::DivisionByZero: return text + " (division by zero)";
    case FloatingPointFault::Overflow: return text + " (overflow)";
    }
    return text;
}

std::string Hex(Extended value) {
    char text[40];
    // Uses the same layout as an extended outcome: sign and exponent, a colon, then the
    // significand.
    std::snprintf(text, sizeof text, "%04X:%016llX", value.SignAndExponent(),
                  static_cast<unsigned long long>(value.Significand()));
    return text;
}

std::string Hex(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char text[24];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(bits));
    return text;
}

std::string Describe(Operation operation, const Operands& operands) {
    switch (operation) {
    case Operation::ToDouble:
    // A conversion from an extended shows one operand, FromDouble shows the double's bits, and
    // every other operation shows both extended operands.
    case Operation::ToInt32: return std::string(NameOf(operation)) + "(" + Hex(operands.a) + ")";
    case Operation::FromDouble: return std::string(NameOf(operation)) + "(double " + Hex(operands.d) + ")";
    default: return std::string(NameOf(operation)) + "(" + Hex(operands.a) + ", " + Hex(operands.b) + ")";
    }
}

}  // namespace lagrange::testing
