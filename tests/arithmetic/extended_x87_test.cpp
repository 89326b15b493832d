// The software extended type against the x87 unit, operation by operation over
// the seeded operand streams: every result bit and every fault must agree. The
// digest of the unit's results must be the committed one.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>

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

class ExtendedAgainstX87 : public ::testing::TestWithParam<Operation> {};

TEST_P(ExtendedAgainstX87, EveryResultBitAndFaultAgree) {
    const Operation operation = GetParam();
    OperandStream stream(operation, kStreamSeed);
    FnvDigest digest;
    FnvDigest operandDigest;
    long long mismatches = 0;
    for (long long i = 0; i < kCasesPerOperation; ++i) {
        const Operands operands = stream.Next();
        AddOperandsToDigest(operandDigest, operands);
        const Outcome x87 = X87Outcome(operation, operands);
        Outcome software = SoftwareOutcome(operation, operands);
        AddToDigest(digest, operation, x87);
        if (!HasFaults(operation)) software.fault = X87FaultWithoutChannel(operation, operands);
        if (software == x87) continue;
        if (++mismatches <= 20) {
            ADD_FAILURE() << "case " << i << ": " << Describe(operation, operands) << "\n  x87 unit: " << Hex(x87)
                          << "\n  software: " << Hex(software);
        }
    }
    EXPECT_EQ(mismatches, 0) << NameOf(operation) << ": cases that differ from the x87 unit";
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
