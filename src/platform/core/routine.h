// Timed routines (C++20 coroutines) and delayed calls, run by the frame loop.
//
//   Routine Blink() {
//       for (int i = 0; i < 6; ++i) {
//           co_await WaitSeconds{0.1f};
//           ...
//       }
//   }
//   behaviour.StartRoutine("delayNhapNhay", Blink());
//
// A routine runs at once up to its first wait. A wait resumes on the first
// frame at which its time has passed (never in the frame it began). Routines
// belong to a behaviour: they are stopped by name, all at once, or with their
// object. Coroutine frames come from a recycling pool, so starting routines in
// a running song does not touch the heap once the pool has warmed up.
#pragma once

#include <cstdint>
#include <exception>
#include <vector>

#include "platform/core/inplace_function.h"
#include "platform/core/name.h"
#include "platform/core/object.h"
#include "platform/core/portable.h"

namespace keyrain::platform {

class Routines;

struct WaitSeconds {
    float seconds;
};
struct NextFrame {};
struct WaitUntil {
    InplaceFunction<bool()> condition;
};

namespace detail {
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* p, std::size_t size) noexcept;
}  // namespace detail

class Routine {
public:
    struct promise_type {
        enum class Wait : std::uint8_t { None, Seconds, Frame, Until };

        Routines* scheduler = nullptr;
        Wait wait = Wait::None;
        double due = 0;                  // Seconds: world time to resume at
        std::uint64_t suspendFrame = 0;  // a wait never ends in this frame
        InplaceFunction<bool()> condition;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        struct Awaiter {
            bool await_ready() const noexcept { return false; }
            void await_suspend(coro::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(WaitSeconds w);
        Awaiter await_transform(NextFrame);
        Awaiter await_transform(WaitUntil w);

        static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
        static void operator delete(void* p, std::size_t size) noexcept {
            detail::FreeRoutineFrame(p, size);
        }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_{};
};

// Who a routine or delayed call belongs to: the behaviour (for stop by name)
// and its object's handle (so freeing the object ends it).
struct RoutineOwner {
    const void* behaviour = nullptr;
    ObjectHandle object;
};

class Routines {
public:
    explicit Routines(World& world);
    ~Routines();
    Routines(const Routines&) = delete;
    Routines& operator=(const Routines&) = delete;

    // Runs the routine up to its first wait and keeps it if it did not finish.
    void Start(RoutineOwner owner, Name name, Routine routine);
    void Stop(const void* behaviour, Name name);
    void StopAll(const void* behaviour);
    void StopAllOf(ObjectHandle object);
    bool IsRunning(const void* behaviour, Name name) const;
    std::size_t count() const;

    // Frame loop: resumes every routine whose wait is over.
    void Tick();

    World& world() const { return world_; }

private:
    struct Entry {
        Routine::Handle handle;
        RoutineOwner owner;
        Name name;
        bool dead = false;
    };
    bool WaitOver(const Routine::promise_type& p) const;
    void Sweep();

    World& world_;
    std::vector<Entry> entries_;
    bool ticking_ = false;
};

class DelayedCalls {
public:
    explicit DelayedCalls(World& world);
    DelayedCalls(const DelayedCalls&) = delete;
    DelayedCalls& operator=(const DelayedCalls&) = delete;

    void Schedule(RoutineOwner owner, Name name, float delay, InplaceFunction<void()> call);
    void Cancel(const void* behaviour, Name name);
    void CancelAll(const void* behaviour);
    void CancelAllOf(ObjectHandle object);
    bool IsPending(const void* behaviour, Name name) const;

    // Frame loop: runs every call whose time has come, in the order scheduled.
    void Tick();

private:
    struct Entry {
        double due;
        std::uint64_t frame;
        RoutineOwner owner;
        Name name;
        InplaceFunction<void()> call;
        bool dead = false;
    };
    World& world_;
    std::vector<Entry> entries_;
    std::vector<Entry> scheduledWhileTicking_;
    bool ticking_ = false;
};

}  // namespace keyrain::platform
