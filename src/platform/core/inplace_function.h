// A move-only callable stored inline: callbacks of routines, delayed calls and
// tweens never touch the heap. A capture that does not fit is a compile error.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/core/misuse.h"

namespace keyrain::platform {

// Capacity is in bytes and part of the type, so functions of different capacity cannot be moved
// into each other's storage directly.
template <class Signature, std::size_t Capacity = 48>
class InplaceFunction;

template <class R, class... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
public:
    InplaceFunction() = default;
    InplaceFunction(std::nullptr_t) {}

    // Leaves out InplaceFunction itself, so that moving one picks the move constructor instead of
    // wrapping it in another.
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InplaceFunction> &&
                                       std::is_invocable_r_v<R, D&, Args...>>>
    InplaceFunction(F&& f) {  // NOLINT: implicit like std::function
        static_assert(sizeof(D) <= Capacity, "capture too large for InplaceFunction");
        static_assert(alignof(D) <= alignof(std::max_align_t), "over-aligned capture");
        // The move operations here are noexcept, so a capture that threw while moving would end
        // the program.
        static_assert(std::is_nothrow_move_constructible_v<D>,
                      "capture must move without throwing");
        ::new (static_cast<void*>(&storage_)) D(std::forward<F>(f));
        ops_ = &OpsFor<D>::ops;
    }

    InplaceFunction(InplaceFunction&& o) noexcept { MoveFrom(o); }
    InplaceFunction& operator=(InplaceFunction&& o) noexcept {
        // Without this test, moving onto itself would destroy the callable first and leave the
        // function empty.
        if (this != &o) {
            Reset();
            MoveFrom(o);
        }
        return *this;
    }
    InplaceFunction(const InplaceFunction&) = delete;
    InplaceFunction& operator=(const InplaceFunction&) = delete;
    ~InplaceFunction() { Reset(); }

    explicit operator bool() const { return ops_ != nullptr; }

    // Calling an empty one is a bug at the call site: check with operator bool
    // where a callback is optional.
    R operator()(Args... args) const {
        if (!ops_)
            Misuse(
                "InplaceFunction: called while empty (never set, reset or moved from); "
                "test it first where the callback is optional");
        // The callable runs as non-const even through a const function, so a mutable lambda can
        // change its captures between calls.
        return ops_->invoke(const_cast<void*>(static_cast<const void*>(&storage_)),
                            std::forward<Args>(args)...);
    }

    void Reset() {
        if (ops_) {
            ops_->destroy(&storage_);
            ops_ = nullptr;
        }
    }

private:
    // One static table per callable type stands in for virtual functions; its address is all that
    // remembers what storage_ holds.
    struct Ops {
        R (*invoke)(void*, Args&&...);
        void (*move)(void* dst, void* src);
        void (*destroy)(void*);
    };
    template <class D>
    struct OpsFor {
        static R Invoke(void* p, Args&&... args) {
            return (*static_cast<D*>(p))(std::forward<Args>(args)...);
        }
        // Also destroys the source, which is why MoveFrom merely clears the source's ops_
        // afterwards.
        static void Move(void* dst, void* src) {
            ::new (dst) D(std::move(*static_cast<D*>(src)));
            static_cast<D*>(src)->~D();
        }
        static void Destroy(void* p) { static_cast<D*>(p)->~D(); }
        static constexpr Ops ops{&Invoke, &Move, &Destroy};
    };

    // The target must be empty, as a live callable would be overwritten without its destructor
    // running. An empty source leaves it empty.
    void MoveFrom(InplaceFunction& o) {
        if (o.ops_) {
            o.ops_->move(&storage_, &o.storage_);
            ops_ = o.ops_;
            o.ops_ = nullptr;
        }
    }

    alignas(std::max_align_t) unsigned char storage_[Capacity];
    // Non-null exactly while storage_ holds a live callable.
    const Ops* ops_ = nullptr;
};

}  // namespace keyrain::platform
