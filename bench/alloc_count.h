// Heap allocations made by the calling thread, counted by the bench program's own global
// operator new: a bench reads the count before and after the work it watches.
#pragma once

#include <cstdint>

namespace qm::bench_support {

std::int64_t thread_allocations();

} // namespace qm::bench_support
