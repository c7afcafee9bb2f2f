// Counts the heap allocations of the whole process, so a test or a benchmark can show that a
// steady frame allocates nothing: read a count before and after, the difference is what ran in
// between (on every thread). The binary must link keyrain_alloc_counter, which replaces the
// allocator: operator new and new[], and malloc with its family.
#pragma once

namespace keyrain::testing {

// operator new and new[] calls so far: the allocations of our own C++ code and the C++
// libraries'.
long NewCount();
// Blocks handed out so far by malloc, calloc, realloc, the aligned allocators and operator new:
// every library's too (SDL's, the C runtime's).
long MallocCount();

}  // namespace keyrain::testing
