#pragma once

#include <cstdint>
#include <cstring>

namespace lagrange {

// A double's bits and back. (memcpy, not std::bit_cast: the C++ library of the
// WebAssembly build has no bit_cast yet; compilers turn both into one move.)
inline std::uint64_t BitsOf(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline double DoubleOf(std::uint64_t bits) {
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace lagrange
