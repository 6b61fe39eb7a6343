// Counts every heap allocation of the bench program, so a bench can report how many a
// frame makes once its first frames are behind it.
#pragma once

namespace qm::bench_support {

// Allocations through the global allocation function since the program started.
long long allocations();

} // namespace qm::bench_support
