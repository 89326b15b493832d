#pragma once

#include <cstddef>
#include <cstdint>

namespace lagrange::testing {

// 64-bit FNV-1a over a sequence of bytes. Results are fed in as explicit
// little-endian bytes, so the digest is the same on every processor.
class FnvDigest {
public:
    void Byte(std::uint8_t byte) {
        value_ ^= byte;
        value_ *= 0x100000001B3u;
    }
    void Bytes(const std::uint8_t* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) Byte(bytes[i]);
    }
    void Word(std::uint64_t word, int byteCount = 8) {
        for (int i = 0; i < byteCount; ++i) Byte(static_cast<std::uint8_t>(word >> (8 * i)));
    }
    std::uint64_t Value() const { return value_; }

private:
    std::uint64_t value_ = 0xCBF29CE484222325u;
};

}  // namespace lagrange::testing
