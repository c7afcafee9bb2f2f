// Counts every heap allocation of the program by standing in for the C library's allocator
// entry points, and installs the counts' readers in platform::alloc_meter. Linked into the game's
// executable and into the tests and benchmarks that count allocations, never picked from an
// archive by chance; glibc only, and not under a sanitizer, which owns the allocator.
#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/core/alloc_meter.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define KEYRAIN_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KEYRAIN_SANITIZED 1
#endif

#if defined(__GLIBC__) && !defined(KEYRAIN_SANITIZED)

namespace {

namespace meter = keyrain::platform::alloc_meter;

// Plain thread-locals: touching them calls nothing, so the allocator itself may.
thread_local std::uint64_t tOurs = 0;
thread_local std::uint64_t tSystem = 0;
std::atomic<std::uint64_t> gTotal{0};

void Count() {
    ++(meter::InSystem() ? tSystem : tOurs);
    gTotal.fetch_add(1, std::memory_order_relaxed);
}

meter::Counts ThisThread() {
    return {tOurs, tSystem};
}

std::uint64_t Total() {
    return gTotal.load(std::memory_order_relaxed);
}

const meter::Meter gMeter{&ThisThread, &Total};
const bool gInstalled = (meter::Install(&gMeter), true);

}  // namespace

// The C library's own entry points, which the stand-ins forward to.
// NOLINTBEGIN: these replace the C library's allocator entry points by name.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);

void* malloc(std::size_t size) noexcept {
    Count();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    Count();
    return __libc_calloc(count, size);
}

void* realloc(void* p, std::size_t size) noexcept {
    Count();
    return __libc_realloc(p, size);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    Count();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    Count();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    // The C library's own checks: a power of two, a multiple of a pointer's size.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    Count();
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}

void free(void* p) noexcept {
    __libc_free(p);
}
// NOLINTEND
}

#endif
