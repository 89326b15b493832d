#include "sample_workspace.h"

namespace lagrange {

// Fresh vectors rather than resized ones: the old values are not needed, and
// copying them would only touch more memory.

void SampleWorkspace::ReserveNodes(std::size_t n) {
    if (n <= x.size()) return;
    x = std::vector<double>(n);
    y = std::vector<double>(n);
    sorted = std::vector<double>(n);
    difference = std::vector<double>(n * kWidestBlock + kLineBytes / sizeof(double));
}

void SampleWorkspace::ReserveReciprocals(std::size_t n) {
    if (n * n <= reciprocal.size()) return;
    reciprocal = std::vector<double>(n * n);
}

}  // namespace lagrange
