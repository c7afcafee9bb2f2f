// Heap allocations counted on the calling thread, where the program can count them: an
// allocator stand-in linked into the program installs its reader, and the backend marks its
// calls into the window system (SystemScope) so that what the system allocates is told apart
// from what the program's own code does.
#pragma once

#include <cstdint>

namespace keyrain::platform::alloc_meter {

struct Counts {
    std::uint64_t ours = 0;    // outside the window system's calls
    std::uint64_t system = 0;  // inside them (events, presenting)
};

struct Meter {
    Counts (*thread)();          // the calling thread's counts so far
    std::uint64_t (*process)();  // every thread's allocations so far
};

// Installed once, before the frames start (the meter lives for the whole program); nullptr
// removes it.
void Install(const Meter* meter);
bool Counting();
// The calling thread's counts so far; zeros when nothing counts.
Counts Read();
// Every thread's allocations so far; 0 when nothing counts.
std::uint64_t ProcessTotal();

// Whether the calling thread is inside a SystemScope. Calls nothing and allocates nothing, so
// an allocator may ask.
bool InSystem();

class SystemScope {
public:
    SystemScope();
    ~SystemScope();
    SystemScope(const SystemScope&) = delete;
    SystemScope& operator=(const SystemScope&) = delete;
};

}  // namespace keyrain::platform::alloc_meter
