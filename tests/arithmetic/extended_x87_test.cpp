// The software extended type against the x87 unit, operation by operation over
// the seeded operand streams: every result bit and every fault must agree. The
// digest of the unit's results must be the committed one.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "fnv_digest.h"
#include "operand_stream.h"
#include "operation_digests.h"
#include "outcome.h"
#include "x87_unit.h"

static_assert(LDBL_MANT_DIG == 64, "the reference needs long double in the x87 80-bit format");

namespace lagrange::testing {
namespace {

bool IsSignallingNaN(Extended value) {
    return value.IsNaN() && (value.Significand() & (std::uint64_t{1} << 62)) == 0;
}

bool IsSignallingNaN(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x7FF0000000000000u) == 0x7FF0000000000000u && (bits & 0x000FFFFFFFFFFFFFu) != 0 &&
           (bits & 0x0008000000000000u) == 0;
}

// Converting a double and comparing have no fault to report in the software
// type. The unit raises none for them either, except "invalid operation" when
// it meets a signalling NaN (loading one, or comparing with one).
std::optional<FloatingPointFault> X87FaultWithoutChannel(Operation operation, const Operands& operands) {
    const bool signalling = operation == Operation::FromDouble
                                ? IsSignallingNaN(operands.d)
                                : IsSignallingNaN(operands.a) || IsSignallingNaN(operands.b);
    if (signalling) return FloatingPointFault::InvalidOperation;
    return std::nullopt;
}

// What kind of result the unit delivered: its fault, and the class of the
// value (zero, subnormal, normal, infinity, NaN) or the ordering.
std::vector<std::string> ClassesOf(const Outcome& outcome) {
    std::vector<std::string> classes;
    if (outcome.fault == FloatingPointFault::InvalidOperation) classes.emplace_back("invalid operation");
    if (outcome.fault == FloatingPointFault::DivisionByZero) classes.emplace_back("division by zero");
    if (outcome.fault == FloatingPointFault::Overflow) classes.emplace_back("overflow");
    std::uint64_t low = 0;
    for (int i = 7; i >= 0; --i) low = (low << 8) | outcome.bytes[static_cast<std::size_t>(i)];
    const auto value = [&classes](bool maxExponent, bool zeroExponent, bool fractionZero, bool zero) {
        if (maxExponent) classes.emplace_back(fractionZero ? "infinity" : "NaN");
        else if (zero) classes.emplace_back("zero");
        else if (zeroExponent) classes.emplace_back("subnormal");
        else classes.emplace_back("normal");
    };
    if (outcome.size == 10) {
        const unsigned exponent = (outcome.bytes[8] | (outcome.bytes[9] << 8)) & 0x7FFFu;
        value(exponent == 0x7FFF, exponent == 0, (low << 1) == 0, exponent == 0 && low == 0);
    } else if (outcome.size == 8) {
        const std::uint64_t exponent = (low >> 52) & 0x7FF;
        const std::uint64_t fraction = low & 0x000FFFFFFFFFFFFFu;
        value(exponent == 0x7FF, exponent == 0, fraction == 0, exponent == 0 && fraction == 0);
    } else if (outcome.size == 1) {
        static constexpr const char* kOrders[] = {"less", "equivalent", "greater", "unordered"};
        classes.emplace_back(kOrders[outcome.bytes[0] & 3u]);
    }
    return classes;
}

// The classes every operation's stream must reach, so that a change to the
// streams cannot quietly drop an edge.
std::vector<std::string> ExpectedClasses(Operation operation) {
    switch (operation) {
    case Operation::Add:
    case Operation::Subtract:
    case Operation::Multiply:
        return {"invalid operation", "overflow", "zero", "subnormal", "normal", "infinity", "NaN"};
    case Operation::Divide:
        return {"invalid operation", "division by zero", "overflow", "zero", "subnormal", "normal", "infinity", "NaN"};
    case Operation::ToDouble: return {"invalid operation", "overflow", "zero", "subnormal", "normal", "infinity", "NaN"};
    case Operation::ToInt32: return {"invalid operation"};
    case Operation::FromDouble: return {"invalid operation", "zero", "normal", "infinity", "NaN"};
    case Operation::Compare: return {"invalid operation", "less", "equivalent", "greater", "unordered"};
    }
    return {};
}

class ExtendedAgainstX87 : public ::testing::TestWithParam<Operation> {};

TEST_P(ExtendedAgainstX87, EveryResultBitAndFaultAgree) {
    const Operation operation = GetParam();
    OperandStream stream(operation, kStreamSeed);
    FnvDigest digest;
    FnvDigest operandDigest;
    long long mismatches = 0;
    std::set<std::string> seen;
    for (long long i = 0; i < kCasesPerOperation; ++i) {
        const Operands operands = stream.Next();
        AddOperandsToDigest(operandDigest, operands);
        const Outcome x87 = X87Outcome(operation, operands);
        Outcome software = SoftwareOutcome(operation, operands);
        AddToDigest(digest, operation, x87);
        for (std::string& kind : ClassesOf(x87)) seen.insert(std::move(kind));
        if (!HasFaults(operation)) software.fault = X87FaultWithoutChannel(operation, operands);
        if (software == x87) continue;
        if (++mismatches <= 20) {
            ADD_FAILURE() << "case " << i << ": " << Describe(operation, operands) << "\n  x87 unit: " << Hex(x87)
                          << "\n  software: " << Hex(software);
        }
    }
    EXPECT_EQ(mismatches, 0) << NameOf(operation) << ": cases that differ from the x87 unit";
    for (const std::string& kind : ExpectedClasses(operation)) {
        EXPECT_TRUE(seen.contains(kind)) << NameOf(operation) << ": no case gives a result of the kind " << kind;
    }
    EXPECT_EQ(operandDigest.Value(), CommittedOperandDigest(operation))
        << NameOf(operation) << ": digest of the operands 0x" << std::hex << operandDigest.Value() << ", committed 0x"
        << CommittedOperandDigest(operation);
    EXPECT_EQ(digest.Value(), CommittedDigest(operation))
        << NameOf(operation) << ": digest of the x87 results 0x" << std::hex << digest.Value() << ", committed 0x"
        << CommittedDigest(operation);
}

INSTANTIATE_TEST_SUITE_P(Stream, ExtendedAgainstX87, ::testing::ValuesIn(kOperations),
                         [](const ::testing::TestParamInfo<Operation>& param) { return NameOf(param.param); });

}  // namespace
}  // namespace lagrange::testing
