/*
 * Runs coroutines and delayed calls against the world's clock and frame count. Awaiting inside a
 * routine only records the wait in its promise; Routines::Tick tests that record on later frames
 * and resumes the body once it is over. Stopping or cancelling marks an entry dead, and the entry
 * is removed when no pass is walking the list, so bodies and callbacks may start or stop others
 * while a tick runs. Coroutine frames come from free lists kept per size class.
 */
#include "platform/core/routine.h"

#include <algorithm>
#include <array>
#include <new>
#include <string>

#include "platform/core/misuse.h"
#include "platform/core/world.h"

namespace keyrain::platform {

// --- Coroutine frame pool ----------------------------------------------------
// Routine frames are small and short-lived (a delayed note, a blink). Freed
// frames go to a free list per size class and are handed out again, so a
// running song reuses frames instead of allocating. Main thread only.
namespace detail {
namespace {
// A frame takes the smallest class that holds it: 300 bytes gets a 512-byte block. Above 2048
// ClassOf returns -1 and the frame goes straight to the global heap.
constexpr std::array<std::size_t, 5> kClasses{128, 256, 512, 1024, 2048};

// The link is written into the freed block itself, so the lists need no memory of their own.
struct FreeBlock {
    FreeBlock* next;
};
std::array<FreeBlock*, kClasses.size()> freeLists{};

int ClassOf(std::size_t size) {
    for (std::size_t i = 0; i < kClasses.size(); ++i)
        if (size <= kClasses[i]) return static_cast<int>(i);
    return -1;
}
}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
    int c = ClassOf(size);
    if (c < 0) return ::operator new(size);
    if (FreeBlock* b = freeLists[c]) {
        freeLists[c] = b->next;
        return b;
    }
    // Allocates the whole class size, not the size asked for, because the block may later be
    // handed to a bigger frame of the same class.
    return ::operator new(kClasses[c]);
}

void FreeRoutineFrame(void* p, std::size_t size) noexcept {
    // The class is worked out again from size, so size must be the one the frame was allocated
    // with; otherwise a small block could land in the list of a larger class.
    int c = ClassOf(size);
    if (c < 0) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = freeLists[c];
    freeLists[c] = b;
}
}  // namespace detail

// --- Awaiting ----------------------------------------------------------------

namespace {

// A routine's body runs only once Routines::Start has given it its scheduler.
Routines& SchedulerOf(const Routine::promise_type& p) {
    if (!p.scheduler)
        Misuse("Routine: resumed before it was started; start it with StartRoutine(name, routine)");
    return *p.scheduler;
}

}  // namespace

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitSeconds w) {
    const World& world = SchedulerOf(*this).world();
    wait = Wait::Seconds;
    // An absolute time: at 10.0 a wait of 0.5 is due at 10.5. A zero or negative wait still lasts
    // until a later frame, because WaitOver checks suspendFrame first.
    due = world.time() + static_cast<double>(w.seconds);
    suspendFrame = world.frameCount();
    return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(NextFrame) {
    const World& world = SchedulerOf(*this).world();
    wait = Wait::Frame;
    suspendFrame = world.frameCount();
    return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitUntil w) {
    const World& world = SchedulerOf(*this).world();
    wait = Wait::Until;
    condition = std::move(w.condition);
    suspendFrame = world.frameCount();
    return {};
}

// --- Routines ----------------------------------------------------------------

// Waits are stated in seconds with a few decimals; summing 1/60 s frames drifts
// by far less than this, so "time has passed" is not lost to rounding.
constexpr double kTimeEpsilon = 1e-5;

Routines::Routines(World& world) : world_(world) {
    entries_.reserve(64);
}

Routines::~Routines() {
    for (auto& e : entries_)
        e.handle.destroy();
}

void Routines::Start(RoutineOwner owner, Name name, Routine routine) {
    // From here the frame is this class's to destroy: below if it finishes at once, otherwise in
    // Sweep or the destructor.
    Routine::Handle h = routine.Release();
    if (!h)
        Misuse("StartRoutine(\"" + std::string(name.view()) +
               "\"): the routine is empty (moved from, or started already)");
    // Must come before resume, since the body's first co_await reads the time and frame through
    // the scheduler.
    h.promise().scheduler = this;
    h.resume();
    if (h.done()) {
        h.destroy();
        return;
    }
    // Added only after the first stretch has run, so IsRunning does not report the routine before
    // its first wait.
    entries_.push_back({h, owner, name, false});
}

void Routines::Stop(const void* behaviour, Name name) {
    for (auto& e : entries_)
        if (e.owner.behaviour == behaviour && e.name == name) e.dead = true;
    // During a pass the sweep is left to the end of Tick: a routine may be stopping itself, and
    // its frame must not be destroyed while it runs, nor may entries shift under Tick's index.
    if (!ticking_) Sweep();
}

void Routines::StopAll(const void* behaviour) {
    for (auto& e : entries_)
        if (e.owner.behaviour == behaviour) e.dead = true;
    if (!ticking_) Sweep();
}

void Routines::StopAllOf(ObjectHandle object) {
    for (auto& e : entries_)
        if (e.owner.object == object) e.dead = true;
    if (!ticking_) Sweep();
}

bool Routines::IsRunning(const void* behaviour, Name name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return !e.dead && e.owner.behaviour == behaviour && e.name == name;
    });
}

std::size_t Routines::count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

bool Routines::WaitOver(const Routine::promise_type& p) const {
    // A routine suspended in frame 100 is not considered before frame 101, whatever it waits for.
    if (world_.frameCount() <= p.suspendFrame) return false;
    switch (p.wait) {
        case Routine::promise_type::Wait::Seconds:
            return world_.time() + kTimeEpsilon >= p.due;
        case Routine::promise_type::Wait::Until:
            return p.condition();
        case Routine::promise_type::Wait::Frame:
        case Routine::promise_type::Wait::None:
            return true;
    }
    return true;
}

void Routines::Tick() {
    ticking_ = true;
    // Routines started while ticking are appended and first checked next frame.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A routine stopped by an earlier one in this pass is still in the list but must not be
        // resumed.
        if (entries_[i].dead) continue;
        Routine::Handle h = entries_[i].handle;
        if (!WaitOver(h.promise())) continue;
        // The old wait is cleared before resuming, because the body records its next one during
        // resume and clearing afterwards would erase it.
        h.promise().wait = Routine::promise_type::Wait::None;
        h.promise().condition.Reset();
        h.resume();  // may start or stop routines: entries_ may grow, so no references held
        if (h.done()) entries_[i].dead = true;
    }
    ticking_ = false;
    Sweep();
}

void Routines::Sweep() {
    // Frames are destroyed here, never while they run.
    auto end = std::remove_if(entries_.begin(), entries_.end(), [](Entry& e) {
        if (!e.dead) return false;
        e.handle.destroy();
        return true;
    });
    // remove_if keeps the survivors in order, so routines go on resuming in the order they were
    // added.
    entries_.erase(end, entries_.end());
}

// --- Delayed calls -----------------------------------------------------------

DelayedCalls::DelayedCalls(World& world) : world_(world) {
    entries_.reserve(32);
    scheduledWhileTicking_.reserve(8);
}

void DelayedCalls::Schedule(RoutineOwner owner, Name name, float delay,
                            InplaceFunction<void()> call) {
    // During a pass the entry goes to the second list, as growing entries_ would invalidate the
    // loop in Tick.
    Entry e{world_.time() + static_cast<double>(delay),
            world_.frameCount(),
            owner,
            name,
            std::move(call),
            false};
    (ticking_ ? scheduledWhileTicking_ : entries_).push_back(std::move(e));
}

// Only marks entries, in both lists, so a callback can also cancel a call scheduled earlier in the
// same pass. The next clean-up in Tick drops them.
void DelayedCalls::Cancel(const void* behaviour, Name name) {
    for (auto* list : {&entries_, &scheduledWhileTicking_})
        for (auto& e : *list)
            if (e.owner.behaviour == behaviour && e.name == name) e.dead = true;
}

void DelayedCalls::CancelAll(const void* behaviour) {
    for (auto* list : {&entries_, &scheduledWhileTicking_})
        for (auto& e : *list)
            if (e.owner.behaviour == behaviour) e.dead = true;
}

void DelayedCalls::CancelAllOf(ObjectHandle object) {
    for (auto* list : {&entries_, &scheduledWhileTicking_})
        for (auto& e : *list)
            if (e.owner.object == object) e.dead = true;
}

bool DelayedCalls::IsPending(const void* behaviour, Name name) const {
    for (auto* list : {&entries_, &scheduledWhileTicking_})
        for (auto& e : *list)
            if (!e.dead && e.owner.behaviour == behaviour && e.name == name) return true;
    return false;
}

void DelayedCalls::Tick() {
    ticking_ = true;
    for (auto& e : entries_) {
        if (e.dead || world_.frameCount() <= e.frame || world_.time() + kTimeEpsilon < e.due)
            continue;
        e.dead = true;  // before the call, so a call that reschedules itself is kept
        InplaceFunction<void()> call = std::move(e.call);
        if (call) call();
    }
    ticking_ = false;
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
    // Calls scheduled during the pass join with the due time and frame they were given then; those
    // already cancelled are left out.
    for (auto& e : scheduledWhileTicking_)
        if (!e.dead) entries_.push_back(std::move(e));
    scheduledWhileTicking_.clear();
}

}  // namespace keyrain::platform
