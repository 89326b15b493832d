#pragma once

#include <compare>
#include <cstdint>
#include <optional>

#include "fp_error.h"

// The 80-bit extended format of the x87 unit, computed in software: every
// expression of the program is evaluated in it and rounded only where it is
// stored. Doing it with integer arithmetic makes the picture the same on every
// processor, whatever `long double` is there.
//
// Layout: a sign, a 15-bit exponent with bias 16383 and a 64-bit significand
// whose integer bit (bit 63) is explicit. Exponent 0 holds zeros and
// subnormals, exponent 0x7FFF infinities (significand 2^63) and NaNs.
namespace lagrange {

inline constexpr int kExtendedBias = 16383;
inline constexpr unsigned kExtendedMaxExponent = 0x7FFF;

class Extended {
public:
    constexpr Extended() = default;  // +0
    // Exact: every double and every 32-bit integer has an extended image.
    explicit Extended(double value);
    explicit Extended(int value) : Extended(static_cast<std::int64_t>(value), 0) {}
    static Extended FromInt64(std::int64_t value) { return Extended(value, 0); }

    static constexpr Extended FromBits(bool negative, unsigned biasedExponent, std::uint64_t significand) {
        Extended e;
        e.significand_ = significand;
        e.signExponent_ = static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | (biasedExponent & 0x7FFFu));
        return e;
    }
    static constexpr Extended Infinity(bool negative) {
        return FromBits(negative, kExtendedMaxExponent, std::uint64_t{1} << 63);
    }
    // What the x87 unit delivers for an invalid operation: the "real indefinite".
    static constexpr Extended DefaultNaN() { return FromBits(true, kExtendedMaxExponent, 0xC000000000000000u); }

    constexpr bool Negative() const { return (signExponent_ & 0x8000u) != 0; }
    constexpr unsigned BiasedExponent() const { return signExponent_ & 0x7FFFu; }
    constexpr std::uint64_t Significand() const { return significand_; }
    constexpr std::uint16_t SignAndExponent() const { return signExponent_; }

    constexpr bool IsNaN() const {
        return BiasedExponent() == kExtendedMaxExponent && (significand_ << 1) != 0;
    }
    constexpr bool IsInfinity() const {
        return BiasedExponent() == kExtendedMaxExponent && (significand_ << 1) == 0;
    }
    constexpr bool IsZero() const { return BiasedExponent() == 0 && significand_ == 0; }

    // Flips the sign bit only, as the x87 unit's change of sign does.
    constexpr Extended operator-() const {
        return FromBits(!Negative(), BiasedExponent(), significand_);
    }

    // Ordered as numbers: +0 equals -0, a NaN is unordered (equal to nothing).
    // Comparing never raises a fault.
    friend bool operator==(Extended a, Extended b) { return (a <=> b) == std::partial_ordering::equivalent; }
    friend std::partial_ordering operator<=>(Extended a, Extended b);

    // The same 80 bits.
    constexpr bool BitsEqual(Extended other) const {
        return significand_ == other.significand_ && signExponent_ == other.signExponent_;
    }

private:
    Extended(std::int64_t value, int);

    std::uint64_t significand_ = 0;
    std::uint16_t signExponent_ = 0;
};

// A result as the x87 unit delivers it with its faults masked, together with
// the fault it raises, if any (inexact and underflow are never reported).
template <typename T>
struct Checked {
    T value{};
    std::optional<FloatingPointFault> fault;
};

// The four operations, rounded to nearest-even, with subnormal results,
// infinities, the x87 unit's NaN rules and its faults: invalid operation,
// division by zero and overflow.
Checked<Extended> Add(Extended a, Extended b);
Checked<Extended> Subtract(Extended a, Extended b);
Checked<Extended> Multiply(Extended a, Extended b);
Checked<Extended> Divide(Extended a, Extended b);
// Storing into a double (rounded to nearest-even; overflow gives an infinity).
Checked<double> ToDouble(Extended value);
// Rounding to a 32-bit integer, ties to even; out of range, infinite or NaN is
// an invalid operation (the x87 unit then stores 0x80000000).
Checked<std::int32_t> ToInt32(Extended value);

// The program's arithmetic: a fault is thrown as FloatingPointError. So is a
// NaN result, which can only come from a NaN operand: the program never lets
// one through silently.
Extended operator+(Extended a, Extended b);
Extended operator-(Extended a, Extended b);
Extended operator*(Extended a, Extended b);
Extended operator/(Extended a, Extended b);

// Stores an extended value into a double: a finite value too large for a double
// raises "overflow", a NaN raises "invalid operation"; an infinity stays one.
double StoreDouble(Extended value);

// Rounds to the nearest 32-bit integer, ties to even; a value outside the range
// (or NaN, or an infinity) raises "invalid operation".
std::int32_t RoundToInt32(Extended value);

// Throws the fault; kept out of line so the checks stay small.
[[noreturn]] void RaiseFault(FloatingPointFault fault);

}  // namespace lagrange
