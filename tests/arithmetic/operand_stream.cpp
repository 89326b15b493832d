#include "operand_stream.h"

#include <algorithm>
#include <utility>

namespace lagrange::testing {
namespace {

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
constexpr int kMinExponent = 1 - kExtendedBias;  // -16382
constexpr int kMaxExponent = kExtendedBias;      // 16383
// Half the spacing of the subnormals: an odd multiple of it is a tie there.
constexpr int kHalfSubnormalPower = kMinExponent - 64;  // -16446

}  // namespace

const char* NameOf(Operation operation) {
    switch (operation) {
    case Operation::Add: return "Add";
    case Operation::Subtract: return "Subtract";
    case Operation::Multiply: return "Multiply";
    case Operation::Divide: return "Divide";
    case Operation::ToDouble: return "ToDouble";
    case Operation::ToInt32: return "ToInt32";
    case Operation::FromDouble: return "FromDouble";
    case Operation::Compare: return "Compare";
    }
    return "?";
}

OperandStream::OperandStream(Operation operation, std::uint64_t seed)
    : operation_(operation), random_(seed ^ (0x9E3779B97F4A7C15u * (static_cast<std::uint64_t>(operation) + 1))),
      values_(random_) {}

Operands OperandStream::Next() {
    switch (operation_) {
    case Operation::Add: return NextSum(false);
    case Operation::Subtract: return NextSum(true);
    case Operation::Multiply: return NextProduct();
    case Operation::Divide: return NextQuotient();
    case Operation::ToDouble: return NextToDouble();
    case Operation::ToInt32: return NextToInt32();
    case Operation::FromDouble: return Operands{{}, {}, values_.AnyDouble()};
    case Operation::Compare: return NextComparison();
    }
    return {};
}

int OperandStream::ResultExponent() {
    switch (random_.Below(6)) {
    case 0: return random_.Between(kMinExponent, kMaxExponent);
    case 1: return random_.Between(kMaxExponent - 2, kMaxExponent + 1);
    case 2: return random_.Between(kMinExponent - 66, kMinExponent + 1);
    case 3: return random_.Between(kMinExponent - 70, kMinExponent - 60);
    case 4: return random_.Between(-70, 70);
    default: return random_.Between(-256, 256);
    }
}

Operands OperandStream::NextSum(bool subtract) {
    using V = OperandValues;
    const auto pick = random_.Below(100);
    Extended a, b;
    // Signs that make the operation an effective subtraction.
    const bool negative = values_.Sign();
    const bool otherForCancel = subtract ? negative : !negative;
    if (pick < 12) {
        a = values_.Any();
        b = values_.Any();
    } else if (pick < 20) {
        a = values_.Special();
        b = random_.Percent(30) ? values_.Special() : values_.Any();
    } else if (pick < 32) {
        // b is an odd multiple of half a unit in a's last place: the exact sum
        // lies halfway between two neighbours (or rounds with a sticky rest).
        int ea = values_.Exponent();
        if (random_.Percent(15)) ea = random_.Between(kMaxExponent - 2, kMaxExponent);
        ea = std::max(ea, kMinExponent + random_.Between(40, 90));
        a = V::Make({negative, ea, values_.Significand()});
        // Now and then a quarter unit instead: no tie, but a sticky rest.
        const int power = ea - 64 - (random_.Percent(80) ? 0 : 1);
        b = V::Integer({values_.Sign(), values_.Odd(random_.Between(1, 24)), power});
    } else if (pick < 47) {
        // Nearly equal magnitudes that cancel: same exponent, or a value just
        // above a power of two against one just below it.
        const int ea = values_.Exponent();
        if (random_.Coin()) {
            const std::uint64_t sa = values_.Significand();
            a = V::Make({negative, ea, sa});
            b = V::Make({otherForCancel, ea, (sa ^ random_.Bits(random_.Between(1, 64))) | kTop});
        } else {
            a = V::Make({negative, ea, kTop | random_.Bits(random_.Between(0, 40))});
            b = V::Make({otherForCancel, ea - 1, ~random_.Bits(random_.Between(0, 40))});
        }
    } else if (pick < 60) {
        // Exponent gaps from none to the whole range.
        a = values_.Finite();
        const int ea = static_cast<int>(a.BiasedExponent()) - kExtendedBias;
        int gap = 0;
        switch (random_.Below(3)) {
        case 0: gap = random_.Between(0, 70); break;
        case 1: gap = random_.Between(0, kMaxExponent - kMinExponent); break;
        default: gap = random_.Between(60, 200); break;
        }
        b = V::Make({values_.Sign(), ea - gap, values_.Significand()});
    } else if (pick < 66) {
        // Sums near the largest finite value.
        a = V::Make({negative, kMaxExponent - random_.Between(0, 2), values_.Significand()});
        b = V::Make({random_.Percent(70) ? negative : !negative, kMaxExponent - random_.Between(0, 70), values_.Significand()});
        if (subtract) b = -b;
    } else if (pick < 74) {
        // Subnormals and the smallest normal numbers.
        a = random_.Coin() ? values_.Subnormal() : V::Make({negative, kMinExponent + random_.Between(0, 3), values_.Significand()});
        b = random_.Coin() ? values_.Subnormal() : V::Make({values_.Sign(), kMinExponent + random_.Between(0, 3), values_.Significand()});
    } else if (pick < 84) {
        a = values_.Float48Value();
        b = values_.Float48Value();
    } else if (pick < 94) {
        // What the Lagrange loop adds: a basis product times a node value onto
        // the running sum; a sample abscissa minus a node.
        a = random_.Coin() ? values_.Float48Product() : values_.Float48Difference();
        b = random_.Coin() ? values_.Float48Value() : values_.Float48Product();
    } else {
        // The mapping and the abscissae: doubles of the world window, products
        // of a scale and a coordinate.
        const Extended scale(values_.WorldDouble());
        a = random_.Coin() ? scale : Multiply(scale, Extended(values_.WorldDouble())).value;
        b = Extended(values_.WorldDouble());
    }
    if (random_.Coin()) std::swap(a, b);
    return {a, b, 0.0};
}

Operands OperandStream::NextProduct() {
    using V = OperandValues;
    const auto pick = random_.Below(100);
    Extended a, b;
    if (pick < 12) {
        a = values_.Any();
        b = values_.Any();
    } else if (pick < 20) {
        a = values_.Special();
        b = random_.Percent(30) ? values_.Special() : values_.Any();
    } else if (pick < 38) {
        // Two odd significands whose product has 64 to 66 bits: with exactly
        // 65 it is a tie. Scaled to any result exponent.
        const int n1 = random_.Between(1, 64);
        const int length = random_.Between(65, 66);
        const int n2 = std::clamp(length - n1 + (random_.Percent(85) ? 0 : 1), 1, 64);
        const int target = ResultExponent();
        const int ea = random_.Between(std::max(kMinExponent, target - kMaxExponent), std::min(kMaxExponent, std::max(kMinExponent, target - kMinExponent)));
        const int p1 = ea - n1 + 1;
        const int p2 = target - (n1 + n2 - 2) - p1;
        a = V::Integer({values_.Sign(), values_.Odd(n1), p1});
        b = V::Integer({values_.Sign(), values_.Odd(n2), p2});
    } else if (pick < 41) {
        // Just below the smallest normal number, where rounding up leaves the
        // subnormals: (2^64 - 1) times half the subnormal spacing is the tie
        // between the largest subnormal and the smallest normal number, and
        // 2^64 - 1 = 3 * 5 * 17 * 257 * 641 * 65537 * 6700417. Otherwise
        // nearly all ones times nearly one.
        static constexpr std::uint64_t kFactors[] = {3, 5, 17, 257, 641, 65537, 6700417, 3 * 5 * 17 * 257};
        const int p1 = random_.Between(kMinExponent, -70);
        if (random_.Coin()) {
            const std::uint64_t factor = kFactors[random_.Below(std::size(kFactors))];
            const std::uint64_t rest = ~std::uint64_t{0} / factor;
            a = V::Integer({values_.Sign(), factor, p1});
            b = V::Integer({values_.Sign(), rest, kHalfSubnormalPower - p1});
        } else {
            a = V::Make({values_.Sign(), p1, ~random_.Bits(random_.Between(0, 12))});
            b = V::Make({values_.Sign(), kMinExponent - 1 - p1 + random_.Between(0, 1), kTop | random_.Bits(random_.Between(0, 12))});
        }
    } else if (pick < 46) {
        // Products that are odd multiples of half the subnormal spacing: ties
        // among the subnormals and at the smallest normal number.
        const int n1 = random_.Between(1, 64);
        const int n2 = random_.Between(1, std::min(64, 66 - n1));
        const int power = kHalfSubnormalPower + (random_.Percent(70) ? 0 : random_.Between(-3, 2));
        // Both factors normal: p1 + n1 - 1 >= min and power - p1 + n2 - 1 >= min.
        const int p1 = random_.Between(kMinExponent - n1 + 1, power + n2 - 1 - kMinExponent);
        a = V::Integer({values_.Sign(), values_.Odd(n1), p1});
        b = V::Integer({values_.Sign(), values_.Odd(n2), power - p1});
    } else if (pick < 60) {
        // Random significands scaled to a chosen result exponent.
        const int target = ResultExponent();
        const int ea = random_.Between(std::max(kMinExponent, target - kMaxExponent), std::min(kMaxExponent, std::max(kMinExponent, target - kMinExponent)));
        a = V::Make({values_.Sign(), ea, values_.Significand()});
        b = V::Make({values_.Sign(), target - ea, values_.Significand()});
    } else if (pick < 72) {
        a = values_.Float48Value();
        b = values_.Float48Value();
    } else if (pick < 84) {
        // The Lagrange loop: (x - node) times the running product; a basis
        // product times a node value.
        a = random_.Coin() ? values_.Float48Difference() : values_.Float48Value();
        b = values_.Float48Value();
    } else if (pick < 90) {
        a = Extended(values_.WorldDouble());
        b = Extended(values_.WorldDouble());
    } else {
        a = values_.Finite();
        b = values_.Finite();
    }
    if (random_.Coin()) std::swap(a, b);
    return {a, b, 0.0};
}

Operands OperandStream::NextQuotient() {
    using V = OperandValues;
    const auto pick = random_.Below(100);
    Extended a, b;
    if (pick < 10) {
        a = values_.Any();
        b = values_.Any();
    } else if (pick < 20) {
        switch (random_.Below(4)) {
        case 0: a = values_.Special(); b = values_.Any(); break;
        case 1: a = values_.Any(); b = values_.Special(); break;
        case 2: a = values_.Any(); b = Extended::FromBits(values_.Sign(), 0, 0); break;  // division by zero
        default: a = values_.Special(); b = values_.Special(); break;
        }
    } else if (pick < 32) {
        // Random significands scaled to a chosen quotient exponent.
        const int target = ResultExponent();
        const int ea = random_.Between(std::max(kMinExponent, target + kMinExponent), std::min(kMaxExponent, std::max(kMinExponent, target + kMaxExponent)));
        a = V::Make({values_.Sign(), ea, values_.Significand()});
        b = V::Make({values_.Sign(), ea - target, values_.Significand()});
    } else if (pick < 42) {
        // Quotients that are odd multiples of half the subnormal spacing: the
        // dividend is the odd quotient times the divisor's significand.
        const int n = random_.Between(1, 63);
        const int m = random_.Between(1, 64 - n);
        const std::uint64_t quotient = values_.Odd(n);
        const std::uint64_t divisor = values_.Odd(m);
        const std::uint64_t dividend = quotient * divisor;  // at most 64 bits
        const int length = BitLength(dividend);
        const int power = kHalfSubnormalPower + (random_.Percent(70) ? 0 : random_.Between(-3, 2));
        const int x = random_.Between(kMinExponent - length + 1, -64 - m);
        const bool negative = values_.Sign();
        a = V::Integer({negative, dividend, x});
        b = V::Integer({random_.Coin() ? negative : !negative, divisor, x - power});
    } else if (pick < 46) {
        // Quotients just below the smallest normal number: nearly all ones over
        // nearly one.
        const int ea = random_.Between(kMinExponent, 0);
        a = V::Make({values_.Sign(), ea, ~random_.Bits(random_.Between(0, 12))});
        b = V::Make({values_.Sign(), ea - (kMinExponent - 1) - random_.Between(0, 1), kTop | random_.Bits(random_.Between(0, 12))});
    } else if (pick < 52) {
        // Exact quotients at any scale.
        const int n = random_.Between(1, 63);
        const int m = random_.Between(1, 64 - n);
        const std::uint64_t divisor = values_.Odd(m);
        const std::uint64_t dividend = values_.Odd(n) * divisor;
        const int target = ResultExponent();
        const int ea = random_.Between(std::max(kMinExponent, target + kMinExponent), std::min(kMaxExponent, std::max(kMinExponent, target + kMaxExponent)));
        a = V::Make({values_.Sign(), ea, dividend});
        b = V::Make({values_.Sign(), ea - target, divisor});
    } else if (pick < 70) {
        // The Lagrange loop: (x - x_j) * L over x_i - x_j, with equal nodes now and then.
        if (random_.Percent(95)) {
            const Extended difference = values_.Float48Difference();
            a = Multiply(difference, values_.Float48Value()).value;
        } else {
            a = Extended::FromBits(values_.Sign(), 0, 0);
        }
        b = random_.Percent(95) ? values_.Float48Difference() : Extended::FromBits(values_.Sign(), 0, 0);
    } else if (pick < 80) {
        // The mapping back to the world, (pixel - offset) / scale, and the sample step.
        if (random_.Coin()) {
            const Extended pixel(random_.Between(-100000, 100000));
            a = Subtract(pixel, Extended(values_.WorldDouble())).value;
            b = Extended(values_.WorldDouble());
        } else {
            const Extended right(values_.WorldDouble());
            a = Subtract(right, Extended(values_.WorldDouble())).value;
            b = Extended(random_.Between(1, 1000));
        }
    } else if (pick < 90) {
        a = values_.Float48Value();
        b = values_.Float48Value();
    } else {
        a = values_.Finite();
        b = values_.Finite();
    }
    return {a, b, 0.0};
}

Operands OperandStream::NextToDouble() {
    using V = OperandValues;
    const auto pick = random_.Below(100);
    Extended a;
    const bool negative = values_.Sign();
    if (pick < 10) {
        a = values_.Any();
    } else if (pick < 15) {
        // The ends of the double range, at, just below and just above the tie:
        // between the largest subnormal and the smallest normal double, between
        // the largest double and 2^1024, and between zero and the smallest
        // subnormal.
        struct Case {
            int exponent;
            std::uint64_t significand;
        };
        static constexpr Case kEnds[] = {
            {-1023, ~std::uint64_t{0} << 12 | 0x800}, {-1023, ~std::uint64_t{0} << 12 | 0x7FF},
            {-1023, ~std::uint64_t{0} << 12 | 0x801}, {1023, ~std::uint64_t{0} << 11 | 0x400},
            {1023, ~std::uint64_t{0} << 11 | 0x3FF},  {1023, ~std::uint64_t{0} << 11 | 0x401},
            {-1075, kTop},                            {-1075, kTop | 1},
            {-1076, ~std::uint64_t{0}},
        };
        const Case& end = kEnds[random_.Below(std::size(kEnds))];
        a = V::Make({negative, end.exponent, end.significand});
    } else if (pick < 25) {
        a = values_.Special();
    } else if (pick < 45) {
        // At, just below and just above the midpoint between two doubles.
        static constexpr std::uint64_t kLow[] = {0x400, 0x3FF, 0x401, 0x000, 0x7FF, 0x001};
        std::uint64_t significand = random_.Percent(10) ? ~std::uint64_t{0} : (random_.Next() | kTop);
        significand &= ~std::uint64_t{0x7FF};
        significand |= random_.Percent(80) ? kLow[random_.Below(std::size(kLow))] : random_.Bits(11);
        a = V::Make({negative, random_.Between(-1022, 1023), significand});
    } else if (pick < 55) {
        // Around the largest double and beyond.
        const int exponent = random_.Percent(60) ? 1023 : random_.Between(1024, kMaxExponent);
        a = V::Make({negative, exponent, ~random_.Bits(random_.Between(0, 14))});
    } else if (pick < 75) {
        // The subnormal doubles: ties on their coarser grid, and the way to zero.
        if (random_.Coin()) {
            a = V::Integer({negative, values_.Odd(random_.Between(1, 54)), -1075 + (random_.Percent(80) ? 0 : random_.Between(-2, 1))});
        } else {
            a = V::Make({negative, random_.Between(-1022 - 66, -1022), values_.Significand()});
        }
    } else if (pick < 85) {
        a = random_.Coin() ? values_.Float48Value() : values_.Float48Product();
    } else {
        a = values_.Finite();
    }
    return {a, {}, 0.0};
}

Operands OperandStream::NextToInt32() {
    using V = OperandValues;
    const auto pick = random_.Below(100);
    Extended a;
    const bool negative = values_.Sign();
    if (pick < 15) {
        // k + 1/2 for k of every size: ties to even.
        a = V::Integer({negative, 2 * random_.Bits(random_.Between(0, 32)) + 1, -1});
    } else if (pick < 25) {
        // Around the ends of the 32-bit range, in steps of one half.
        const std::uint64_t twice = (std::uint64_t{1} << 32) + static_cast<std::uint64_t>(random_.Between(-6, 4));
        a = V::Integer({negative, twice, -1});
    } else if (pick < 45) {
        a = V::Make({negative, random_.Between(-3, 33), values_.Significand()});
    } else if (pick < 55) {
        switch (random_.Below(3)) {
        case 0: a = V::Make({negative, random_.Between(-70, -1), values_.Significand()}); break;
        case 1: a = V::Make({negative, -1, kTop | random_.Bits(random_.Between(0, 3))}); break;  // one half and just above
        default: a = values_.Subnormal(); break;
        }
    } else if (pick < 65) {
        a = random_.Coin() ? values_.Special() : values_.Finite();
    } else if (pick < 80) {
        // A pixel from a world coordinate: scale * x + offset.
        const Extended scale = random_.Coin() ? Extended(50.0) : Extended(values_.WorldDouble());
        const Extended offset = random_.Coin() ? Extended(250.0) : Extended(values_.WorldDouble());
        a = Add(Multiply(scale, Extended(values_.WorldDouble())).value, offset).value;
    } else if (pick < 90) {
        a = values_.Float48Value();
    } else {
        a = values_.Any();
    }
    return {a, {}, 0.0};
}

Operands OperandStream::NextComparison() {
    using V = OperandValues;
    const auto pick = random_.Below(100);
    Extended a, b;
    if (pick < 15) {
        a = values_.Any();
        b = a;
    } else if (pick < 22) {
        // Zeros of both signs, now and then against the smallest subnormal.
        for (Extended* zero : {&a, &b}) {
            const bool negative = values_.Sign();
            *zero = Extended::FromBits(negative, 0, random_.Percent(80) ? 0 : 1);
        }
    } else if (pick < 40) {
        a = random_.Percent(80) ? values_.Finite() : values_.Subnormal();
        b = V::NextAway(a);
        if (random_.Percent(10)) b = -b;
    } else if (pick < 50) {
        const std::uint64_t significand = values_.Significand();
        a = V::Make({values_.Sign(), values_.Exponent(), significand});
        b = Extended::FromBits(a.Negative(), a.BiasedExponent(), a.BiasedExponent() == 0 ? significand >> 1 : values_.Significand());
    } else if (pick < 60) {
        a = values_.Any();
        b = -values_.Any();
    } else if (pick < 72) {
        a = values_.Special();
        b = random_.Coin() ? values_.Special() : values_.Any();
    } else if (pick < 85) {
        a = values_.Any();
        b = values_.Any();
    } else {
        a = values_.Float48Value();
        b = values_.Float48Value();
    }
    if (random_.Coin()) std::swap(a, b);
    return {a, b, 0.0};
}

}  // namespace lagrange::testing
