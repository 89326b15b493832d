#pragma once

#include <array>
#include <cstdint>

#include "extended.h"
#include "operand_values.h"
#include "random_bits.h"

namespace lagrange::testing {

// The operations of the extended type that are checked operand by operand.
enum class Operation { Add, Subtract, Multiply, Divide, ToDouble, ToInt32, FromDouble, Compare };

inline constexpr std::array<Operation, 8> kOperations = {
    Operation::Add,    Operation::Subtract, Operation::Multiply,   Operation::Divide,
    Operation::ToDouble, Operation::ToInt32, Operation::FromDouble, Operation::Compare};

const char* NameOf(Operation operation);

// One case: `a` and `b` for the operations on pairs, `a` alone for ToDouble
// and ToInt32, `d` for FromDouble.
struct Operands {
    Extended a;
    Extended b;
    double d = 0.0;
};

// The fixed seed and length of every operation's stream.
inline constexpr std::uint64_t kStreamSeed = 0x4C61677261726765u;
inline constexpr long long kCasesPerOperation = 10'000'000;

// A seeded, reproducible stream of operands for one operation, drawn from edge
// classes: exact ties (also at the subnormal boundary), cancellation, exponent
// gaps up to the whole range, results near overflow and among the subnormals,
// signed zeros, infinities, quiet and signalling NaNs with payloads, random
// canonical encodings and the values the program meets (six-byte reals, their
// differences and products, doubles of the world window). The same seed gives
// the same stream on every platform: only integer arithmetic and the software
// extended type are used to make it.
class OperandStream {
public:
    OperandStream(Operation operation, std::uint64_t seed);
    Operands Next();

private:
    Operands NextSum(bool subtract);
    Operands NextProduct();
    Operands NextQuotient();
    Operands NextToDouble();
    Operands NextToInt32();
    Operands NextComparison();
    // An unbiased exponent for a result: anywhere, near overflow, near and in
    // the subnormal range.
    int ResultExponent();

    Operation operation_;
    RandomBits random_;
    OperandValues values_;
};

}  // namespace lagrange::testing
