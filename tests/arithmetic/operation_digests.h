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
    0xED3FFC23525D1154u,  // Add
    0x63C672553530476Fu,  // Subtract
    0x79EB30D362CA4ADDu,  // Multiply
    0x30217F672DC1ABE2u,  // Divide
    0xC5DFE1244E8D4A29u,  // ToDouble
    0x4E62D7DAEDBF62D1u,  // ToInt32
    0x829071B235D2A2B8u,  // FromDouble
    0x9BD1DEDE4D1D61C4u,  // Compare
};

// Digests of the operands themselves: when a result digest differs on another
// processor, this tells whether the stream or the arithmetic went astray.
inline constexpr std::uint64_t kOperandDigests[] = {
    0x637531782FB268A4u,  // Add operands
    0x829C7E7348F6DDFDu,  // Subtract operands
    0xBD7E59F07E7DA944u,  // Multiply operands
    0x8980612489BE9889u,  // Divide operands
    0x1023C5AB034B5CC6u,  // ToDouble operands
    0x0633A4AAA4759B63u,  // ToInt32 operands
    0x917993952C1E47AAu,  // FromDouble operands
    0x8F4668C72635C076u,  // Compare operands
};

inline std::uint64_t CommittedDigest(Operation operation) {
    return kOperationDigests[static_cast<std::size_t>(operation)];
}

inline std::uint64_t CommittedOperandDigest(Operation operation) {
    return kOperandDigests[static_cast<std::size_t>(operation)];
}

}  // namespace lagrange::testing
