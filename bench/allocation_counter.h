// A count of the heap allocations the bench program has made: the program replaces the
// global operator new to count every call, so a bench can tell whether a frame allocates.
#pragma once

#include <cstdint>

namespace qm::bench_support {

// Allocations made since the program started.
std::uint64_t allocations();

} // namespace qm::bench_support
