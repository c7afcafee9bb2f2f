// Counts heap allocations by replacing the global operator new, so a
// benchmark can report "allocs/frame" (which must stay 0 once warm).
// Include from exactly one file of a benchmark binary.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace keyrain::bench {

inline std::atomic<long> gAllocations{0};

// Allocations made so far by this process through operator new.
inline long AllocationCount() {
    return gAllocations.load(std::memory_order_relaxed);
}

[[gnu::noinline]] inline void* CountedAllocate(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace keyrain::bench

// Out of line, so the compiler does not pair malloc/free with its own idea of new.
[[gnu::noinline]] void* operator new(std::size_t size) {
    return keyrain::bench::CountedAllocate(size);
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return keyrain::bench::CountedAllocate(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
