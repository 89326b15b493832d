#pragma once

#include <cstdint>

#include "extended.h"
#include "random_bits.h"

namespace lagrange::testing {

// Builders of random extended values in canonical encodings only: a non-zero
// exponent always comes with the integer bit, exponent 0 never has it. Every
// random draw is sequenced (one per statement, or in a braced list), so that
// the streams are the same with every compiler.
class OperandValues {
public:
    explicit OperandValues(RandomBits& random) : random_(random) {}

    // The parts are passed in braces so that random parts are drawn from left
    // to right: the order of function arguments differs between compilers.
    struct Parts {
        bool negative;
        int exponent;
        std::uint64_t significand;
    };
    struct IntegerParts {
        bool negative;
        std::uint64_t integer;
        int power;
    };

    // sign * significand * 2^(exponent - 63), the significand normalised first.
    // Below the normal range it is shifted into a subnormal (bits that fall off
    // are lost); above it the largest exponent is used.
    static Extended Make(Parts parts);
    // The (non-zero) integer times 2^power, exactly where the format allows.
    static Extended Integer(IntegerParts parts);
    // The neighbour one unit in the last place further from zero (or an infinity).
    static Extended NextAway(Extended value);

    // 64-bit significands with the integer bit: random, sparse, runs of ones,
    // six-byte and double widths, trailing zeros.
    std::uint64_t Significand();
    // Unbiased exponents over the whole range, weighted towards its ends, the
    // six-byte and double ranges and the world window.
    int Exponent();
    // Odd numbers with exactly `bits` significant bits (1..64).
    std::uint64_t Odd(int bits);

    bool Sign() { return random_.Coin(); }
    Extended Finite();
    Extended Subnormal();
    Extended NaN(bool quiet);
    // Zeros, infinities, NaNs and the ends of the finite ranges.
    Extended Special();
    // A six-byte real: 40-bit significand, exponent -128..126.
    Extended Float48Value();
    // Doubles like the world coordinates of the program: magnitudes 2^-40..2^10,
    // often on a coarse binary grid.
    double WorldDouble();
    // Any double bit pattern class: random bits, subnormal, NaN payloads, ends.
    double AnyDouble();
    // A mix of all the classes above.
    Extended Any();

    // Values the program computes from six-byte reals: their differences and
    // products, taken with the software arithmetic itself.
    Extended Float48Difference();
    Extended Float48Product();

private:
    RandomBits& random_;
};

int BitLength(std::uint64_t value);

}  // namespace lagrange::testing
