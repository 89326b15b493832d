#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lagrange {

// The working storage of the fast Draw (EvaluateSamples): the nodes as
// doubles, the reciprocals of their differences, the differences between the
// nodes and a block of samples. The drawing keeps one for all its Draws, so a
// Draw needs fresh memory only when it has more points than every Draw before
// it: storage freed by one Draw and taken again by the next would leave the
// process larger after each new size, as the freed blocks stay with it.
struct SampleWorkspace {
    // Samples are stepped together in blocks of at most this many.
    static constexpr std::size_t kWidestBlock = 16;
    // The rows of `difference` start on a 64-byte cache line: a vector load
    // that straddles two lines takes twice as long, and a vector of doubles
    // is only aligned to 16 bytes. The first row starts this far into it.
    static constexpr std::size_t kLineBytes = 64;
    static double* FirstDifferenceRow(std::vector<double>& difference) {
        const auto address = reinterpret_cast<std::uintptr_t>(difference.data());
        return difference.data() + (kLineBytes - address % kLineBytes) % kLineBytes / sizeof(double);
    }

    // Room for n nodes in x, y, sorted and difference; allocates only when n
    // exceeds every earlier n.
    void ReserveNodes(std::size_t n);
    // Room for n * n reciprocals, likewise. Kept apart: a Draw whose nodes
    // repeat an abscissa never gets that far, and should not leave a table of
    // some megabytes behind.
    void ReserveReciprocals(std::size_t n);

    // A Draw through n nodes uses the front part of each.
    std::vector<double> x;           // n
    std::vector<double> y;           // n
    std::vector<double> sorted;      // n
    std::vector<double> difference;  // n * kWidestBlock from FirstDifferenceRow: x_s - x_j at j * kWidestBlock + s
    std::vector<double> reciprocal;  // n * n: 1 / (x_i - x_j) at i * n + j
};

}  // namespace lagrange
