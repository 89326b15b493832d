// The software extended type against the x87 unit, operation by operation over
// the seeded operand streams: every result bit and every fault must agree. The
// digest of the unit's results must be the committed one.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <iterator>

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

// Kinds of result the unit delivered: its fault, and the class of the value
// (zero, subnormal, normal, infinity, NaN) or the ordering. One bit each.
constexpr const char* kKindNames[] = {"invalid operation", "division by zero", "overflow", "zero", "subnormal",
                                      "normal", "infinity", "NaN", "less", "equivalent", "greater", "unordered"};
enum Kind : unsigned {
    kInvalid = 1u << 0, kDivisionByZero = 1u << 1, kOverflow = 1u << 2, kZero = 1u << 3, kSubnormal = 1u << 4,
    kNormal = 1u << 5, kInfinity = 1u << 6, kNaN = 1u << 7, kLess = 1u << 8, kEquivalent = 1u << 9,
    kGreater = 1u << 10, kUnordered = 1u << 11,
};

unsigned KindsOf(const Outcome& outcome) {
    unsigned kinds = 0;
    if (outcome.fault == FloatingPointFault::InvalidOperation) kinds |= kInvalid;
    if (outcome.fault == FloatingPointFault::DivisionByZero) kinds |= kDivisionByZero;
    if (outcome.fault == FloatingPointFault::Overflow) kinds |= kOverflow;
    std::uint64_t low = 0;
    for (int i = 7; i >= 0; --i) low = (low << 8) | outcome.bytes[static_cast<std::size_t>(i)];
    const auto value = [](bool maxExponent, bool zeroExponent, bool fractionZero, bool zero) -> unsigned {
        if (maxExponent) return fractionZero ? kInfinity : kNaN;
        if (zero) return kZero;
        return zeroExponent ? kSubnormal : kNormal;
    };
    if (outcome.size == 10) {
        const unsigned exponent = (outcome.bytes[8] | (outcome.bytes[9] << 8)) & 0x7FFFu;
        kinds |= value(exponent == 0x7FFF, exponent == 0, (low << 1) == 0, exponent == 0 && low == 0);
    } else if (outcome.size == 8) {
        const std::uint64_t exponent = (low >> 52) & 0x7FF;
        const std::uint64_t fraction = low & 0x000FFFFFFFFFFFFFu;
        kinds |= value(exponent == 0x7FF, exponent == 0, fraction == 0, exponent == 0 && fraction == 0);
    } else if (outcome.size == 1) {
        kinds |= kLess << (outcome.bytes[0] & 3u);
    }
    return kinds;
}

// The kinds every operation's stream must reach, so that a change to the
// streams cannot quietly drop an edge.
unsigned ExpectedKinds(Operation operation) {
    constexpr unsigned kValues = kZero | kSubnormal | kNormal | kInfinity | kNaN;
    switch (operation) {
    case Operation::Add:
    case Operation::Subtract:
    case Operation::Multiply: return kInvalid | kOverflow | kValues;
    case Operation::Divide: return kInvalid | kDivisionByZero | kOverflow | kValues;
    case Operation::ToDouble: return kInvalid | kOverflow | kValues;
    case Operation::ToInt32: return kInvalid;
    case Operation::FromDouble: return kInvalid | kZero | kNormal | kInfinity | kNaN;
    case Operation::Compare: return kInvalid | kLess | kEquivalent | kGreater | kUnordered;
    }
    return 0;
}

class ExtendedAgainstX87 : public ::testing::TestWithParam<Operation> {};

TEST_P(ExtendedAgainstX87, EveryResultBitAndFaultAgree) {
    const Operation operation = GetParam();
    OperandStream stream(operation, kStreamSeed);
    FnvDigest digest;
    FnvDigest operandDigest;
    long long mismatches = 0;
    unsigned seen = 0;
    for (long long i = 0; i < kCasesPerOperation; ++i) {
        const Operands operands = stream.Next();
        AddOperandsToDigest(operandDigest, operands);
        const Outcome x87 = X87Outcome(operation, operands);
        Outcome software = SoftwareOutcome(operation, operands);
        AddToDigest(digest, operation, x87);
        seen |= KindsOf(x87);
        if (!HasFaults(operation)) software.fault = X87FaultWithoutChannel(operation, operands);
        if (software == x87) continue;
        if (++mismatches <= 20) {
            ADD_FAILURE() << "case " << i << ": " << Describe(operation, operands) << "\n  x87 unit: " << Hex(x87)
                          << "\n  software: " << Hex(software);
        }
    }
    EXPECT_EQ(mismatches, 0) << NameOf(operation) << ": cases that differ from the x87 unit";
    for (std::size_t bit = 0; bit < std::size(kKindNames); ++bit) {
        if ((ExpectedKinds(operation) >> bit & 1u) != 0 && (seen >> bit & 1u) == 0) {
            ADD_FAILURE() << NameOf(operation) << ": no case gives a result of the kind " << kKindNames[bit];
        }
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
