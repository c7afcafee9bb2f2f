// Value animations (tweens), advanced by the frame loop at FrameStage::Tweens.
//
//   Tweens& tw = world.system<Tweens>();
//   tw.LocalMoveY(tile, 480.f, 0.5f).SetEase(Ease::Linear).OnComplete([this] { Land(); });
//   tw.Scale(label, 1.1f, 0.1f).From(1.0f);
//   tw.PunchScale(star, {0.25f, 0.25f, 0.25f}, 0.25f, 20, 1.f);
//   tw.Kill(tile);  // or Kill(tile, /*complete=*/true)
//
// Any property can be animated through a Channel: a target pointer with plain
// get/set functions over up to four floats. Bind one to a component of the
// object the tween belongs to, so it ends with that object (a channel over a
// component or transform of another object stops the program: that tween
// would write to freed memory once the other object goes):
//
//   tw.To(obj, Channel::Bind<&Image::color, &Image::SetColor>(image), Color::Clear(), 0.3f);
//   tw.To(obj, Channel::Field<&Voice::volume>(voice), 0.f, 1.f).From(1.f);
//   tw.Counter(obj, 0, 1200, 0.8f, [label](int v) { label->SetNumber(v); });
//
// Timing, frame by frame:
// - A tween created before the tweens stage of a frame advances in that frame
//   by the frame's time; one created during the stage (say, from a completion
//   callback) starts advancing next frame.
// - A chain loses no time: a tween created inside a completion callback is
//   credited with the time the finished tween ran past its end, so a sequence
//   of tweens takes the sum of their durations (rounded to whole frames).
// - The delay comes first. A tween without From takes its start value when its
//   delay ends, not when it is created; From(v) writes v at once.
// - Duration 0 (or less) writes the end value on the next tweens stage. To set
//   the end value right now, as if the animation had run, call Complete().
// - On completion the exact end value is written, then the callback runs, once.
//   Killing with complete=true does the same at once; killing without it, or
//   the target object being destroyed, ends the tween with no write and no
//   callback.
// - Punch and shake ignore the ease: their shape is their own.
//
// Tweens are kept in a pool with stable slots; once it has grown to the most
// tweens alive at a time, starting and ending them allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/easing.h"
#include "platform/core/inplace_function.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"

namespace keyrain::platform {

// What a channel reads and writes: up to four floats (a float, Vec2, Vec3 or
// Color). Components past the channel's width are ignored.
struct ChannelValue {
    std::array<float, 4> v{};
    constexpr bool operator==(const ChannelValue&) const = default;
};

// A lone float fills every component, so From(1.f) on a scale means uniform.
constexpr ChannelValue Pack(float f) {
    return {{f, f, f, f}};
}
constexpr ChannelValue Pack(Vec2 p) {
    return {{p.x, p.y, 0, 0}};
}
constexpr ChannelValue Pack(Vec3 p) {
    return {{p.x, p.y, p.z, 0}};
}
constexpr ChannelValue Pack(Color c) {
    return {{c.r, c.g, c.b, c.a}};
}

template <class V>
constexpr V Unpack(const ChannelValue& c) {
    if constexpr (std::is_same_v<V, float>)
        return c.v[0];
    else if constexpr (std::is_same_v<V, Vec2>)
        return Vec2{c.v[0], c.v[1]};
    else if constexpr (std::is_same_v<V, Vec3>)
        return Vec3{c.v[0], c.v[1], c.v[2]};
    else {
        static_assert(std::is_same_v<V, Color>, "channels carry float, Vec2, Vec3 or Color");
        return Color{c.v[0], c.v[1], c.v[2], c.v[3]};
    }
}

template <class V>
inline constexpr std::uint8_t kChannelWidth = std::is_same_v<V, float>  ? 1
                                              : std::is_same_v<V, Vec2> ? 2
                                              : std::is_same_v<V, Vec3> ? 3
                                                                        : 4;

// A property reached through plain function pointers, so binding one stores
// nothing but a pointer and allocates nothing.
struct Channel {
    void* target = nullptr;
    ChannelValue (*get)(const void* target) = nullptr;
    void (*set)(void* target, const ChannelValue& value) = nullptr;
    std::uint8_t width = 1;  // floats in use, 1..4
    // The object the target is part of, when it is a transform or a component
    // (null for plain data, whose lifetime the caller vouches for).
    const GameObject* object = nullptr;

    template <class T>
    static const GameObject* ObjectOf(const T& target) {
        if constexpr (std::is_base_of_v<Component, T> || std::is_same_v<T, Transform>)
            return &target.gameObject();
        else
            return nullptr;
    }

    // A getter/setter pair: member functions (`&Image::color`,
    // `&Image::SetColor`) or free functions taking the target first.
    template <auto Get, auto Set, class T>
    static Channel Bind(T& target) {
        using V = std::remove_cvref_t<std::invoke_result_t<decltype(Get), const T&>>;
        return {&target,
                [](const void* t) { return Pack(std::invoke(Get, *static_cast<const T*>(t))); },
                [](void* t, const ChannelValue& v) {
                    std::invoke(Set, *static_cast<T*>(t), Unpack<V>(v));
                },
                kChannelWidth<V>, ObjectOf(target)};
    }
    // A plain data member (`&Voice::volume`).
    template <auto Member, class T>
    static Channel Field(T& target) {
        using V = std::remove_cvref_t<std::invoke_result_t<decltype(Member), const T&>>;
        return {&target,
                [](const void* t) { return Pack(std::invoke(Member, *static_cast<const T*>(t))); },
                [](void* t, const ChannelValue& v) {
                    std::invoke(Member, *static_cast<T*>(t)) = Unpack<V>(v);
                },
                kChannelWidth<V>, ObjectOf(target)};
    }
};

// Channels over a transform, for the punch and shake forms on other properties.
namespace transform_channel {
Channel LocalPosition(Transform& t);
Channel LocalX(Transform& t);
Channel LocalY(Transform& t);
Channel Position(Transform& t);  // world space
Channel AnchoredPosition(Transform& t);
Channel AnchoredX(Transform& t);
Channel AnchoredY(Transform& t);
Channel UniformScale(Transform& t);  // reads x, writes all three
Channel Scale(Transform& t);
Channel Size(Transform& t);
}  // namespace transform_channel

class Tweens;

// A weak handle to one tween and the builder of its options: index and
// generation into the pool, so it never dangles while its world lives. Once
// the tween has ended every call is a no-op and IsActive is false.
class Tween {
public:
    Tween() = default;

    // Options return the handle, so they chain.
    Tween& SetEase(Ease ease);
    Tween& SetEase(const AnimationCurve& curve);  // copied into the tween
    Tween& SetEase(const AnimationCurve* curve);  // borrowed: must outlive the tween
    Tween& SetDelay(float seconds);
    // The start value, written at once. Not for counters (their start is given).
    Tween& From(float v) { return FromValue(Pack(v)); }
    Tween& From(Vec2 v) { return FromValue(Pack(v)); }
    Tween& From(Vec3 v) { return FromValue(Pack(v)); }
    Tween& From(Color v) { return FromValue(Pack(v)); }
    // The end value is read as an offset from the start value.
    Tween& SetRelative(bool relative = true);
    Tween& OnComplete(InplaceFunction<void()> callback);

    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    bool IsActive() const;

private:
    friend class Tweens;
    Tween(Tweens* tweens, std::uint32_t index, std::uint32_t generation)
        : tweens_(tweens), index_(index), generation_(generation) {}
    Tween& FromValue(const ChannelValue& v);

    Tweens* tweens_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

class Tweens final : public WorldSystem {
public:
    explicit Tweens(World& world);
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    FrameStage stage() const override { return FrameStage::Tweens; }
    void OnFrame(World& world, float dt) override;
    void OnObjectFreed(ObjectHandle handle) override;

    // --- Transform ---------------------------------------------------------
    Tween LocalMove(GameObject& obj, Vec3 to, float duration);
    Tween LocalMoveX(GameObject& obj, float to, float duration);
    Tween LocalMoveY(GameObject& obj, float to, float duration);
    Tween Move(GameObject& obj, Vec3 worldTo, float duration);
    Tween AnchorPos(GameObject& obj, Vec2 to, float duration);
    Tween AnchorPosX(GameObject& obj, float to, float duration);
    Tween AnchorPosY(GameObject& obj, float to, float duration);
    Tween Scale(GameObject& obj, float to, float duration);
    Tween Scale(GameObject& obj, Vec3 to, float duration);
    Tween Size(GameObject& obj, Vec2 to, float duration);

    // Swings around the start scale and comes back to it exactly. vibrato:
    // swings per second; elasticity 0..1: how far it swings back past the start.
    Tween PunchScale(GameObject& obj, Vec3 punch, float duration, int vibrato = 10,
                     float elasticity = 1);
    // Jumps between random offsets (in the xy plane) around the start position
    // and comes back to it exactly. vibrato: jumps per second; randomness:
    // 0..180 degrees of turn between jumps (0 shakes back and forth along one
    // line); snapping rounds positions to whole units; fadeOut shrinks the
    // jumps towards the end.
    Tween ShakePosition(GameObject& obj, float duration, float strength, int vibrato = 10,
                        float randomness = 90, bool snapping = false, bool fadeOut = true);

    // --- Any property ------------------------------------------------------
    // `owner` is the object the channel's target belongs to: the tween ends
    // with it. V is float, Vec2, Vec3 or Color, matching the channel.
    template <class V>
    Tween To(GameObject& owner, Channel channel, V to, float duration) {
        return StartValue(owner, channel, Pack(to), duration);
    }
    template <class V>
    Tween Punch(GameObject& owner, Channel channel, V punch, float duration, int vibrato = 10,
                float elasticity = 1) {
        return StartPunch(owner, channel, Pack(punch), duration, vibrato, elasticity);
    }
    // Shakes the first two floats of the channel (see ShakePosition).
    Tween Shake(GameObject& owner, Channel channel, float duration, float strength,
                int vibrato = 10, float randomness = 90, bool snapping = false,
                bool fadeOut = true);
    // Counts from `from` to `to`, calling `setter` with each new whole value:
    // right away with `from`, then whenever the rounded value changes, and
    // with exactly `to` at completion.
    Tween Counter(GameObject& owner, int from, int to, float duration,
                  InplaceFunction<void(int)> setter);

    // --- Ending ------------------------------------------------------------
    // Ends every tween on the object; returns how many. Tweens started from
    // completion callbacks during the call are kept.
    int Kill(const GameObject& target, bool complete = false);
    int Kill(ObjectHandle target, bool complete = false);
    void KillAll(bool complete = false);
    bool IsTweening(const GameObject& target) const;
    std::size_t activeCount() const { return live_; }

    // Shakes draw from a generator seeded here (fixed by default, so runs repeat).
    void SetSeed(std::uint64_t seed) { rng_.Seed(seed); }

private:
    friend class Tween;
    enum class Kind : std::uint8_t { Value, Counter, Punch, Shake };

    struct ShakeState {
        float strength = 0;
        float randomness = 0;
        bool snapping = false;
        bool fadeOut = false;
        int segment = 0;  // the jump in progress, 0..segments-1
        Vec2 prev{}, next{};
        float angle = 0;  // degrees, direction of the last jump
        Random rng{};
    };

    struct Slot {
        std::uint32_t generation = 1;
        bool live = false;
        bool begun = false;  // delay over, start value taken
        bool hasFrom = false;
        bool relative = false;
        bool ownCurve = false;
        bool marked = false;  // chosen by a Kill that is running callbacks
        Kind kind = Kind::Value;
        Ease ease = Ease::Unset;
        ObjectHandle target;
        // The target itself: a tween is released when its object is freed
        // (OnObjectFreed), so this stays valid while the slot is live.
        GameObject* owner = nullptr;
        Channel channel;
        ChannelValue start;  // the value at progress 0
        ChannelValue to;     // the end value, or the offset in relative mode; punch vector
        double time = 0;     // seconds advanced since creation, delay included
        float delay = 0;
        float duration = 0;
        int segments = 0;  // punch half-swings, shake jumps
        float elasticity = 0;
        int counterFrom = 0, counterTo = 0, lastCount = 0;
        ShakeState shake;
        const AnimationCurve* curve = nullptr;
        AnimationCurve curveCopy;
        InplaceFunction<void()> onComplete;
        InplaceFunction<void(int)> onCount;
    };
    // The live tweens in creation order. Each entry carries its target, so
    // ending an object's tweens reads this list and only the matching slots.
    struct OrderEntry {
        std::uint32_t index;
        std::uint32_t generation;
        ObjectHandle target;
    };

    Tween StartValue(GameObject& owner, const Channel& channel, const ChannelValue& to,
                     float duration);
    Tween StartPunch(GameObject& owner, const Channel& channel, const ChannelValue& punch,
                     float duration, int vibrato, float elasticity);
    Tween Create(GameObject& owner, Kind kind, float duration, const Channel& channel);
    Slot& At(std::uint32_t index) const { return chunks_[index / kChunk][index % kChunk]; }
    Slot* Find(std::uint32_t index, std::uint32_t generation) const;
    static Slot* Resolve(const Tween& t) {
        return t.tweens_ ? t.tweens_->Find(t.index_, t.generation_) : nullptr;
    }
    static GameObject* LiveTarget(const Slot& s) {
        return s.owner->isDestroying() ? nullptr : s.owner;
    }

    static float EaseAt(const Slot& s, float progress);
    static Vec2 NextShakeOffset(ShakeState& k, int segment, int segments);
    void Begin(Slot& s);
    void Apply(std::uint32_t index, float progress);
    void WriteEnd(std::uint32_t index);
    void ReportCount(std::uint32_t index, int value);
    // Ends the tween; with `complete`, writes the end value and runs its
    // callback (crediting `leftover` seconds to tweens the callback starts).
    void Finish(std::uint32_t index, bool complete, double leftover = 0);
    void Release(std::uint32_t index);
    // Ends the tweens on `target` (every tween when null).
    int KillMatching(const ObjectHandle* target, bool complete);
    void Compact();

    // Slots live in fixed chunks, so a slot never moves: callbacks may start
    // tweens (growing the pool) while the caller still holds the slot.
    static constexpr std::uint32_t kChunk = 64;

    [[maybe_unused]] World& world_;  // checked against a tween's object (asserts only)
    std::vector<std::unique_ptr<Slot[]>> chunks_;
    std::uint32_t slotCount_ = 0;
    std::vector<std::uint32_t> free_;
    std::vector<OrderEntry> order_;  // creation order; stale entries skipped, then compacted
    bool orderStale_ = false;        // a tween ended since order_ was last compacted
    std::size_t live_ = 0;
    double carry_ = 0;  // time credited to tweens started inside a completion callback
    Random rng_{0x6b657972'61696e21ull};
};

}  // namespace keyrain::platform
