// The counting allocator of support/alloc_counter.h, out of line in its own file so that no
// caller's compiler pairs a new with its own idea of it. The C library's allocator is counted by
// the game's own stand-in (platform/sdl/malloc_meter.cpp), linked in beside this file.
#include "support/alloc_counter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "platform/core/alloc_meter.h"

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
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return gMallocs.load(std::memory_order_relaxed);
#else
    return static_cast<long>(platform::alloc_meter::ProcessTotal());
#endif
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

#endif
