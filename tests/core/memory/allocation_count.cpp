// The global operator new and delete, replaced to count allocations. A file of
// their own, so that no caller sees (and inlines) them: the compiler would
// then take the free() here for the wrong partner of a new elsewhere.
#include "allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace lagrange::testing {

long long AllocationsSoFar() { return allocations.load(std::memory_order_relaxed); }

}  // namespace lagrange::testing
