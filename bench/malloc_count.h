// Counts every heap allocation of the process, the libraries' too (SDL, the
// C++ runtime), by defining malloc and its family over glibc's own entry
// points. Include from exactly one file of a benchmark binary, and not
// together with allocation_count.h.
#pragma once

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t n, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace keyrain::bench {

inline std::atomic<long> gMallocs{0};

// Blocks handed out so far (malloc, calloc, realloc to a new size, aligned allocations).
inline long MallocCount() {
    return gMallocs.load(std::memory_order_relaxed);
}

}  // namespace keyrain::bench

extern "C" {
// NOLINTBEGIN: these replace the C library's allocator entry points by name.
void* malloc(std::size_t size) {
    keyrain::bench::gMallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
    keyrain::bench::gMallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
    keyrain::bench::gMallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    keyrain::bench::gMallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    keyrain::bench::gMallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    keyrain::bench::gMallocs.fetch_add(1, std::memory_order_relaxed);
    void* p = __libc_memalign(alignment, size);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
void free(void* p) {
    __libc_free(p);
}
// NOLINTEND
}
