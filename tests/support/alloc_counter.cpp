// The counting allocator of support/alloc_counter.h, out of line in its own file so that no
// caller's compiler pairs a new with its own idea of it.
#include "support/alloc_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> gNews{0};
std::atomic<long> gMallocs{0};

void Count(std::atomic<long>& counter) {
    counter.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

namespace keyrain::testing {

long NewCount() {
    return gNews.load(std::memory_order_relaxed);
}
long MallocCount() {
    return gMallocs.load(std::memory_order_relaxed);
}

}  // namespace keyrain::testing

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer owns the allocator and may not be replaced; its hook sees every block, new's
// included, so both counts are of every allocation.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));
namespace {
void CountMalloc(const volatile void*, std::size_t) {
    Count(gNews);
    Count(gMallocs);
}
void IgnoreFree(const volatile void*) {}
const bool gHooked = (__sanitizer_install_malloc_and_free_hooks(CountMalloc, IgnoreFree), true);
}  // namespace
#else
// The C library's own entry points, under the names its allocator keeps for them.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t n, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

void* operator new(std::size_t size) {
    Count(gNews);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

extern "C" {
// NOLINTBEGIN: these replace the C library's allocator entry points by name.
void* malloc(std::size_t size) {
    Count(gMallocs);
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
    Count(gMallocs);
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
    Count(gMallocs);
    return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    Count(gMallocs);
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    Count(gMallocs);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    Count(gMallocs);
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
#endif
