// The bench program's counting operator new: malloc underneath, one relaxed atomic add.
#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Shared by every thread of the program; relaxed order is enough because the number guards no
// other data.
std::atomic<std::uint64_t> counted{0};

void* allocate(std::size_t size)
{
    counted.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would read here as out of memory, so a zero-byte request
    // asks for one byte and still gets a pointer of its own.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace qm::bench_support {

std::uint64_t allocations() { return counted.load(std::memory_order_relaxed); }

} // namespace qm::bench_support
