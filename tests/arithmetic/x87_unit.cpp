#include "x87_unit.h"

#include <cfenv>
#include <cstdint>
#include <cstring>

// Every operation sits in a function the optimiser may not look into or move
// (noipa): the x87 instruction runs exactly between clearing and reading the
// flags, on operands that cannot be folded. Clang has no noipa; optnone with
// noinline keeps the call there.
#if defined(__clang__)
#define X87_OPAQUE [[clang::optnone, gnu::noinline]]
#else
#define X87_OPAQUE [[gnu::noipa]]
#endif

namespace lagrange::testing {
namespace {

X87_OPAQUE void AddX87(const long double& a, const long double& b, long double& r) { r = a + b; }
X87_OPAQUE void SubtractX87(const long double& a, const long double& b, long double& r) { r = a - b; }
X87_OPAQUE void MultiplyX87(const long double& a, const long double& b, long double& r) { r = a * b; }
X87_OPAQUE void DivideX87(const long double& a, const long double& b, long double& r) { r = a / b; }
X87_OPAQUE void ToDoubleX87(const long double& a, double& r) { r = static_cast<double>(a); }
X87_OPAQUE void FromDoubleX87(const double& d, long double& r) { r = d; }
// The unit's own store to a 32-bit integer, rounding in its current mode
// (nearest-even); out of range it stores 0x80000000 and raises invalid.
X87_OPAQUE void ToInt32X87(const long double& a, std::int32_t& r) {
    asm volatile("fistpl %0" : "=m"(r) : "t"(a) : "st");
}
// The quiet comparisons (fucomi): a quiet NaN gives "unordered" without a
// fault, as the software comparison does.
X87_OPAQUE OrderCode CompareX87(const long double& a, const long double& b) {
    if (__builtin_isless(a, b)) return OrderCode::Less;
    if (a == b) return OrderCode::Equivalent;
    if (__builtin_isgreater(a, b)) return OrderCode::Greater;
    return OrderCode::Unordered;
}

constexpr int kFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

std::optional<FloatingPointFault> FaultOf(int flags) {
    if ((flags & FE_INVALID) != 0) return FloatingPointFault::InvalidOperation;
    if ((flags & FE_DIVBYZERO) != 0) return FloatingPointFault::DivisionByZero;
    if ((flags & FE_OVERFLOW) != 0) return FloatingPointFault::Overflow;
    return std::nullopt;
}

}  // namespace

long double ToX87(Extended value) {
    unsigned char raw[sizeof(long double)] = {};
    const std::uint64_t significand = value.Significand();
    const std::uint16_t signAndExponent = value.SignAndExponent();
    std::memcpy(raw, &significand, 8);
    std::memcpy(raw + 8, &signAndExponent, 2);
    long double result = 0;
    std::memcpy(&result, raw, sizeof result);
    return result;
}

Extended FromX87(long double value) {
    unsigned char raw[sizeof(long double)];
    std::memcpy(raw, &value, sizeof raw);
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, raw, 8);
    std::memcpy(&signAndExponent, raw + 8, 2);
    return Extended::FromBits((signAndExponent & 0x8000u) != 0, signAndExponent & 0x7FFFu, significand);
}

Outcome X87Outcome(Operation operation, const Operands& operands) {
    const long double a = ToX87(operands.a);
    const long double b = ToX87(operands.b);
    long double extended = 0;
    double narrow = 0;
    std::int32_t integer = 0;
    OrderCode order = OrderCode::Unordered;

    // Only the three fault flags are read, so only they need clearing; the
    // sticky inexact flag may stay.
    if (std::fetestexcept(kFaultFlags) != 0) std::feclearexcept(kFaultFlags);
    switch (operation) {
    case Operation::Add: AddX87(a, b, extended); break;
    case Operation::Subtract: SubtractX87(a, b, extended); break;
    case Operation::Multiply: MultiplyX87(a, b, extended); break;
    case Operation::Divide: DivideX87(a, b, extended); break;
    case Operation::ToDouble: ToDoubleX87(a, narrow); break;
    case Operation::ToInt32: ToInt32X87(a, integer); break;
    case Operation::FromDouble: FromDoubleX87(operands.d, extended); break;
    case Operation::Compare: order = CompareX87(a, b); break;
    }
    const std::optional<FloatingPointFault> fault = FaultOf(std::fetestexcept(kFaultFlags));

    switch (operation) {
    case Operation::ToDouble: return DoubleOutcome(narrow, fault);
    case Operation::ToInt32: return Int32Outcome(integer, fault);
    case Operation::Compare: {
        Outcome outcome = OrderOutcome(order);
        outcome.fault = fault;
        return outcome;
    }
    default: return ExtendedOutcome(FromX87(extended), fault);
    }
}

}  // namespace lagrange::testing
