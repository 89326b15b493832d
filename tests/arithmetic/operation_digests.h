#pragma once

#include <cstddef>
#include <cstdint>

#include "operand_stream.h"

namespace lagrange::testing {

// FNV-1a digests of the results of every operation over its operand stream
// (kStreamSeed, kCasesPerOperation cases), as the x87 unit computes them: the
// x87 comparison test recomputes them from the unit, the digest test from the
// software type on any processor.
inline constexpr std::uint64_t kOperationDigests[] = {
    0x11FE21A847B4C4D9u,  // Add
    0xD76094235AF029E6u,  // Subtract
    0x1872F5212AFF36CEu,  // Multiply
    0x940ABE443B101761u,  // Divide
    0x2C81AD7A3CA8D96Au,  // ToDouble
    0x8CD3237E3C1F001Du,  // ToInt32
    0x829071B235D2A2B8u,  // FromDouble
    0x6E912E50740F21ACu,  // Compare
};

inline std::uint64_t CommittedDigest(Operation operation) {
    return kOperationDigests[static_cast<std::size_t>(operation)];
}

}  // namespace lagrange::testing
