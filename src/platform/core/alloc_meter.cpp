/*
 * Reports allocation counts through one process-wide reader pointer and tracks per thread how deep
 * it is in system calls. Each query loads the pointer once, so a removal midway cannot make it
 * call through null.
 */
#include "platform/core/alloc_meter.h"

#include <atomic>

namespace keyrain::platform::alloc_meter {

namespace {
std::atomic<const Meter*> gMeter{nullptr};
// A depth, so closing an inner scope leaves the outer one in force.
thread_local int tSystemDepth = 0;
}  // namespace

void Install(const Meter* meter) {
    gMeter.store(meter, std::memory_order_release);
}

bool Counting() {
    return gMeter.load(std::memory_order_acquire) != nullptr;
}

Counts Read() {
    const Meter* meter = gMeter.load(std::memory_order_acquire);
    return meter ? meter->thread() : Counts{};
}

std::uint64_t ProcessTotal() {
    const Meter* meter = gMeter.load(std::memory_order_acquire);
    return meter ? meter->process() : 0;
}

bool InSystem() {
    return tSystemDepth > 0;
}

SystemScope::SystemScope() {
    ++tSystemDepth;
}

SystemScope::~SystemScope() {
    --tSystemDepth;
}

}  // namespace keyrain::platform::alloc_meter
