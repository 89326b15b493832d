// The software extended type over the seeded operand streams, on any processor:
// the digest of its results must be the committed one, which the x87 test
// proves to be the digest of the x87 unit's results.
#include <gtest/gtest.h>

#include <cstdint>

#include "fnv_digest.h"
#include "operand_stream.h"
#include "operation_digests.h"
#include "outcome.h"

namespace lagrange::testing {
namespace {

class ExtendedDigest : public ::testing::TestWithParam<Operation> {};

TEST_P(ExtendedDigest, MatchesTheX87Results) {
    const Operation operation = GetParam();
    OperandStream stream(operation, kStreamSeed);
    FnvDigest digest;
    FnvDigest operandDigest;
    for (long long i = 0; i < kCasesPerOperation; ++i) {
        const Operands operands = stream.Next();
        AddOperandsToDigest(operandDigest, operands);
        AddToDigest(digest, operation, SoftwareOutcome(operation, operands));
    }
    ASSERT_EQ(operandDigest.Value(), CommittedOperandDigest(operation))
        << NameOf(operation) << ": digest of the operands 0x" << std::hex << operandDigest.Value() << ", committed 0x"
        << CommittedOperandDigest(operation) << ": the stream itself differs here";
    EXPECT_EQ(digest.Value(), CommittedDigest(operation))
        << NameOf(operation) << ": digest 0x" << std::hex << digest.Value() << ", committed 0x"
        << CommittedDigest(operation);
}

INSTANTIATE_TEST_SUITE_P(Stream, ExtendedDigest, ::testing::ValuesIn(kOperations),
                         [](const ::testing::TestParamInfo<Operation>& param) { return NameOf(param.param); });

}  // namespace
}  // namespace lagrange::testing
