/*
 * Runs tweens (value, punch, shake and counter) held in pooled slots and advanced once per frame.
 * A start call takes a slot through Create and returns a Tween handle of index and generation; the
 * handle's setters look the slot up again and do nothing once the tween has ended. OnFrame adds
 * the frame time, calls Begin when the delay is over, Apply while the tween runs and Finish at its
 * end. The order_ list keeps creation order, and entries of ended tweens stay in it until Compact.
 * Setters and completion callbacks may start or end tweens, so a slot is looked up again after
 * each such call.
 */
#include "platform/core/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/core/misuse.h"
#include "platform/core/prefetch.h"

namespace keyrain::platform {

// --- Transform channels ------------------------------------------------------

namespace transform_channel {
namespace {
// Transform hands out whole vectors; these readers give Bind a getter for one component, to pair
// with the matching single-axis setter.
float GetLocalX(const Transform& t) {
    return t.localPosition().x;
}
float GetLocalY(const Transform& t) {
    return t.localPosition().y;
}
float GetAnchoredX(const Transform& t) {
    return t.anchoredPosition().x;
}
float GetAnchoredY(const Transform& t) {
    return t.anchoredPosition().y;
}
float GetScaleX(const Transform& t) {
    return t.localScale().x;
}
// Fixes the argument type as float, where SetScale fixes it as Vec3, so Bind gets one definite
// function for each.
void SetUniformScale(Transform& t, float s) {
    t.SetLocalScale(s);
}
void SetScale(Transform& t, Vec3 s) {
    t.SetLocalScale(s);
}
}  // namespace

Channel LocalPosition(Transform& t) {
    return Channel::Bind<&Transform::localPosition, &Transform::SetLocalPosition>(t);
}
Channel LocalX(Transform& t) {
    return Channel::Bind<&GetLocalX, &Transform::SetLocalX>(t);
}
Channel LocalY(Transform& t) {
    return Channel::Bind<&GetLocalY, &Transform::SetLocalY>(t);
}
Channel Position(Transform& t) {
    return Channel::Bind<&Transform::position, &Transform::SetPosition>(t);
}
Channel AnchoredPosition(Transform& t) {
    return Channel::Bind<&Transform::anchoredPosition, &Transform::SetAnchoredPosition>(t);
}
Channel AnchoredX(Transform& t) {
    return Channel::Bind<&GetAnchoredX, &Transform::SetAnchoredX>(t);
}
Channel AnchoredY(Transform& t) {
    return Channel::Bind<&GetAnchoredY, &Transform::SetAnchoredY>(t);
}
// The start is read from x alone: an object scaled (2, 1, 1) starts from 2 on this channel. Use
// Scale when the axes must keep their own values.
Channel UniformScale(Transform& t) {
    return Channel::Bind<&GetScaleX, &SetUniformScale>(t);
}
Channel Scale(Transform& t) {
    return Channel::Bind<&Transform::localScale, &SetScale>(t);
}
Channel Size(Transform& t) {
    return Channel::Bind<&Transform::size, &Transform::SetSize>(t);
}
}  // namespace transform_channel

// --- Tween handle ------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
    // EaseAt looks at the copied curve first, then the curve pointer, then the ease, so both curve
    // settings must be cleared for the ease to count.
    if (auto* s = Tweens::Resolve(*this)) {
        s->ease = ease;
        s->curve = nullptr;
        s->ownCurve = false;
    }
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    // Copies the curve into the slot, so the caller's curve may go away after this call.
    if (auto* s = Tweens::Resolve(*this)) {
        s->curveCopy = curve;
        s->curve = nullptr;
        s->ownCurve = true;
    }
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve* curve) {
    // Stores only the pointer: the curve has to outlive the tween. Null falls back to the ease set
    // before.
    if (auto* s = Tweens::Resolve(*this)) {
        s->curve = curve;
        s->ownCurve = false;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Ignored once the tween has begun, because progress is measured as time minus delay and a new
    // delay would make it jump. A negative delay counts as 0.
    if (auto* s = Tweens::Resolve(*this))
        if (!s->begun) s->delay = std::max(seconds, 0.f);
    return *this;
}

Tween& Tween::FromValue(const ChannelValue& v) {
    // A counter is left alone: it has no channel, and its start is the number given to Counter.
    auto* s = Tweens::Resolve(*this);
    if (!s || s->kind == Tweens::Kind::Counter) return *this;
    if (s->begun)
        Misuse("Tween::From on \"" + (s->owner ? s->owner->name() : std::string()) +
               "\": the tween has begun; give its start value before its first frame");
    s->start = v;
    // Keeps Begin from replacing the start with the channel's current value.
    s->hasFrom = true;
    // Written at once, so the object already shows its start value while a delay runs.
    if (tweens_->LiveTarget(*s)) s->channel.set(s->channel.target, v);
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    // Begin adds the start to the target once, so a later change could no longer be honoured.
    if (auto* s = Tweens::Resolve(*this))
        if (!s->begun) s->relative = relative;
    return *this;
}

Tween& Tween::OnComplete(InplaceFunction<void()> callback) {
    // Replaces a callback set earlier. It runs when the tween completes, not when it is killed
    // without completing or its object goes.
    if (auto* s = Tweens::Resolve(*this)) s->onComplete = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    // Without `complete` the property stays where the last frame left it; with it, the end value
    // is written and the completion callback runs.
    if (Tweens::Resolve(*this)) tweens_->Finish(index_, complete);
}

bool Tween::IsActive() const {
    return Tweens::Resolve(*this) != nullptr;
}

// --- Tweens ------------------------------------------------------------------

namespace {

// "Time has passed" tolerates the drift of summing 1/60 s frames, as routines do.
constexpr double kTimeEpsilon = 1e-5;

// Half-swings of a punch or jumps of a shake: `perSecond` over the duration, at least two.
int SegmentCount(int perSecond, float duration) {
    // 10 per second over 0.25 s is 2.5, rounded to 3; over 0.1 s it is 1, raised to 2. A shake of
    // one segment would not move at all, since its last segment is always the zero offset.
    return std::max(2, static_cast<int>(std::lround(static_cast<float>(perSecond) * duration)));
}

// A channel made by hand must still read and write, and move as many floats as `what` needs.
void CheckChannel(const GameObject& owner, const Channel& channel, int minWidth, const char* what) {
    if (!channel.get || !channel.set)
        Misuse("Tweens: " + std::string(what) + " on \"" + owner.name() +
               "\" has a channel without get or set");
    // The upper bound is the four floats of a ChannelValue. A shake asks for at least two because
    // it writes the first two.
    if (channel.width < minWidth || channel.width > 4)
        Misuse("Tweens: " + std::string(what) + " on \"" + owner.name() + "\" moves " +
               std::to_string(minWidth) + " to 4 floats, not " + std::to_string(channel.width));
}

}  // namespace

Tweens::Tweens(World& world) : world_(world) {
    order_.reserve(std::size_t{2} * kChunk);
}

Tween Tweens::Create(GameObject& owner, Kind kind, float duration, const Channel& channel) {
    if (&owner.world() != &world_)
        Misuse("Tweens: \"" + owner.name() + "\" belongs to another world than these tweens");
    // A channel with no object set skips this check, so whoever made it must see that its target
    // lasts as long as the tween.
    if (channel.object && channel.object != &owner)
        Misuse("Tweens: the animated property belongs to \"" + channel.object->name() +
               "\" but the tween to \"" + owner.name() + "\"; start it on \"" +
               channel.object->name() + "\", so it ends when that object goes");
    // Each chunk is its own allocation, so growing the pool never moves a slot in use.
    if (free_.empty()) {
        chunks_.push_back(std::make_unique<Slot[]>(kChunk));
        // Room for every slot to be free at once, so the push in Release never has to allocate.
        free_.reserve(slotCount_ + kChunk);
        // Pushed from high to low, so that popping from the back hands out the lowest index first.
        for (std::uint32_t i = kChunk; i > 0; --i)
            free_.push_back(slotCount_ + i - 1);
        slotCount_ += kChunk;
    }
    const std::uint32_t index = free_.back();
    free_.pop_back();
    Slot& s = At(index);
    // The slot is reset to its defaults but keeps its generation; otherwise an old handle to the
    // same index could match the new tween.
    const std::uint32_t generation = s.generation;
    s = Slot{};
    s.generation = generation;
    s.live = true;
    s.kind = kind;
    s.target = owner.handle();
    s.owner = &owner;
    s.channel = channel;
    s.duration = duration;
    // A chain started from a completion callback keeps the time its
    // predecessor ran past its end.
    s.time = carry_;
    ++live_;
    // The entry repeats the owner's handle, so kills and object clean-up can filter by target
    // without reading every slot.
    order_.push_back({index, generation, s.target});
    return Tween(this, index, generation);
}

Tweens::Slot* Tweens::Find(std::uint32_t index, std::uint32_t generation) const {
    // A handle fails here when its slot is free or reused: one made at generation 5 finds nothing
    // after Release has raised the slot to 6.
    if (index >= slotCount_) return nullptr;
    Slot& s = At(index);
    return s.live && s.generation == generation ? &s : nullptr;
}

// Stores only the end value. The start is read in Begin, after the delay, so changes made to the
// property until then are taken into account.
Tween Tweens::StartValue(GameObject& owner, const Channel& channel, const ChannelValue& to,
                         float duration) {
    CheckChannel(owner, channel, 1, "a value tween");
    Tween t = Create(owner, Kind::Value, duration, channel);
    At(t.index_).to = to;
    return t;
}

Tween Tweens::StartPunch(GameObject& owner, const Channel& channel, const ChannelValue& punch,
                         float duration, int vibrato, float elasticity) {
    CheckChannel(owner, channel, 1, "a punch");
    Tween t = Create(owner, Kind::Punch, duration, channel);
    Slot& s = At(t.index_);
    // For a punch `to` is the size of the swing, not an end value; Apply adds a share of it to the
    // start.
    s.to = punch;
    s.segments = SegmentCount(vibrato, duration);
    // 0 leaves the backward swings flat at the start value, 1 makes them as strong as the envelope
    // allows.
    s.elasticity = Clamp01(elasticity);
    return t;
}

Tween Tweens::Shake(GameObject& owner, Channel channel, float duration, float strength, int vibrato,
                    float randomness, bool snapping, bool fadeOut) {
    CheckChannel(owner, channel, 2, "a shake");
    Tween t = Create(owner, Kind::Shake, duration, channel);
    Slot& s = At(t.index_);
    s.segments = SegmentCount(vibrato, duration);
    s.shake.strength = strength;
    // 180 degrees to either side already covers every direction, so more would add nothing.
    s.shake.randomness = std::clamp(randomness, 0.f, 180.f);
    s.shake.snapping = snapping;
    s.shake.fadeOut = fadeOut;
    // Each shake gets its own stream, so shakes started together differ and
    // stay the same from run to run.
    const std::uint64_t high = rng_.NextU32();
    // The high half is drawn in its own statement: two draws inside one expression could happen in
    // either order and give different seeds.
    s.shake.rng.Seed(high << 32 | rng_.NextU32());
    return t;
}

Tween Tweens::Counter(GameObject& owner, int from, int to, float duration,
                      InplaceFunction<void(int)> setter) {
    Tween t = Create(owner, Kind::Counter, duration, Channel{});
    Slot& s = At(t.index_);
    s.counterFrom = from;
    s.counterTo = to;
    s.lastCount = from;
    s.onCount = std::move(setter);
    // Reports the first number at once, even when a delay follows. The setter may end the tween,
    // in which case the returned handle is already inactive.
    ReportCount(t.index_, from);
    return t;
}

Tween Tweens::LocalMove(GameObject& obj, Vec3 to, float duration) {
    return To(obj, transform_channel::LocalPosition(obj.transform()), to, duration);
}
Tween Tweens::LocalMoveX(GameObject& obj, float to, float duration) {
    return To(obj, transform_channel::LocalX(obj.transform()), to, duration);
}
Tween Tweens::LocalMoveY(GameObject& obj, float to, float duration) {
    return To(obj, transform_channel::LocalY(obj.transform()), to, duration);
}
Tween Tweens::Move(GameObject& obj, Vec3 worldTo, float duration) {
    return To(obj, transform_channel::Position(obj.transform()), worldTo, duration);
}
Tween Tweens::AnchorPos(GameObject& obj, Vec2 to, float duration) {
    return To(obj, transform_channel::AnchoredPosition(obj.transform()), to, duration);
}
Tween Tweens::AnchorPosX(GameObject& obj, float to, float duration) {
    return To(obj, transform_channel::AnchoredX(obj.transform()), to, duration);
}
Tween Tweens::AnchorPosY(GameObject& obj, float to, float duration) {
    return To(obj, transform_channel::AnchoredY(obj.transform()), to, duration);
}
Tween Tweens::Scale(GameObject& obj, float to, float duration) {
    return To(obj, transform_channel::UniformScale(obj.transform()), to, duration);
}
Tween Tweens::Scale(GameObject& obj, Vec3 to, float duration) {
    return To(obj, transform_channel::Scale(obj.transform()), to, duration);
}
Tween Tweens::Size(GameObject& obj, Vec2 to, float duration) {
    return To(obj, transform_channel::Size(obj.transform()), to, duration);
}
Tween Tweens::PunchScale(GameObject& obj, Vec3 punch, float duration, int vibrato,
                         float elasticity) {
    return Punch(obj, transform_channel::Scale(obj.transform()), punch, duration, vibrato,
                 elasticity);
}
Tween Tweens::ShakePosition(GameObject& obj, float duration, float strength, int vibrato,
                            float randomness, bool snapping, bool fadeOut) {
    return Shake(obj, transform_channel::LocalPosition(obj.transform()), duration, strength,
                 vibrato, randomness, snapping, fadeOut);
}

// --- Advancing ---------------------------------------------------------------

Vec2 Tweens::NextShakeOffset(ShakeState& k, int segment, int segments) {
    if (segment == segments - 1) return {};  // the last jump lands on the start
    if (segment == 0) {
        // The first jump may go in any direction; later ones are turned from the one before.
        k.angle = k.rng.Range(0.f, 360.f);
    } else {
        // Roughly back the other way, turned by up to `randomness` degrees.
        k.angle += 180.f + k.rng.Range(-k.randomness, k.randomness);
    }
    // With 4 segments and strength 10 the fading jumps are 10, 7.5 and 5 long, and the fourth goes
    // back to zero.
    const float fade =
        k.fadeOut ? static_cast<float>(segments - segment) / static_cast<float>(segments) : 1.f;
    const float radians = k.angle * (std::numbers::pi_v<float> / 180.f);
    return Vec2{std::cos(radians), std::sin(radians)} * (k.strength * fade);
}

void Tweens::Begin(Slot& s) {
    // Must run once per tween: a second pass would add the start to a relative target again.
    s.begun = true;
    if (s.kind == Kind::Counter) return;
    if (!s.hasFrom) s.start = s.channel.get(s.channel.target);
    // The target becomes absolute here, so Apply and WriteEnd need not know about it: a start of 5
    // and a relative target of 3 end at 8.
    if (s.kind == Kind::Value && s.relative)
        for (int i = 0; i < 4; ++i)
            s.to.v[i] += s.start.v[i];
    if (s.kind == Kind::Shake) {
        s.shake.segment = 0;
        // The first segment moves from no offset to the first jump, so the shake leaves its start
        // without a leap.
        s.shake.prev = {};
        s.shake.next = NextShakeOffset(s.shake, 0, s.segments);
    }
}

float Tweens::EaseAt(const Slot& s, float progress) {
    if (s.ownCurve) return s.curveCopy.Evaluate(progress);
    if (s.curve) return s.curve->Evaluate(progress);
    return Evaluate(s.ease, progress);
}

void Tweens::Apply(std::uint32_t index, float progress) {
    Slot& s = At(index);
    // Every frame is worked out from the stored start, not from the property's present value, so
    // punch and shake offsets do not add up over frames.
    ChannelValue v = s.start;
    switch (s.kind) {
        case Kind::Value: {
            const float e = EaseAt(s, progress);
            for (int i = 0; i < 4; ++i)
                v.v[i] = Lerp(s.start.v[i], s.to.v[i], e);
            break;
        }
        case Kind::Counter: {
            const double e = EaseAt(s, progress);
            // The difference is taken in double, so a range wider than an int does not overflow.
            // Values round to the nearest number: 0 to 10 at 0.26 reports 3.
            const double value =
                s.counterFrom + (static_cast<double>(s.counterTo) - s.counterFrom) * e;
            ReportCount(index, static_cast<int>(std::lround(value)));
            return;
        }
        case Kind::Punch: {
            // Half-swings under a fading envelope; every other one swings back
            // past the start, scaled by the elasticity.
            const float x = progress * static_cast<float>(s.segments);
            // Odd half-swings are those where the sine is negative. With 4 segments, progress
            // 0.375 gives x = 1.5: sine -1, envelope 0.625 and elasticity 0.5 make -0.3125 of the
            // punch.
            const bool back = static_cast<int>(x) % 2 == 1;
            const float wave = std::sin(std::numbers::pi_v<float> * x) * (1 - progress) *
                               (back ? s.elasticity : 1.f);
            for (int i = 0; i < 4; ++i)
                v.v[i] += s.to.v[i] * wave;
            break;
        }
        case Kind::Shake: {
            const float x = progress * static_cast<float>(s.segments);
            // Progress can round up to 1 as a float, which would give an index one past the last
            // segment.
            const int segment = std::min(static_cast<int>(x), s.segments - 1);
            // A slow frame may pass several segments. Each is still drawn in turn, since its angle
            // builds on the one before, so the jumps are the same at any frame rate.
            while (s.shake.segment < segment) {
                s.shake.prev = s.shake.next;
                s.shake.next = NextShakeOffset(s.shake, ++s.shake.segment, s.segments);
            }
            const Vec2 offset = Lerp(s.shake.prev, s.shake.next, x - static_cast<float>(segment));
            v.v[0] += offset.x;
            v.v[1] += offset.y;
            // Rounds the resulting position, not the offset. WriteEnd still restores the start
            // unrounded.
            if (s.shake.snapping) {
                v.v[0] = std::round(v.v[0]);
                v.v[1] = std::round(v.v[1]);
            }
            break;
        }
    }
    s.channel.set(s.channel.target, v);
}

void Tweens::WriteEnd(std::uint32_t index) {
    Slot& s = At(index);
    switch (s.kind) {
        case Kind::Value:
            // Writes the target itself, whatever the ease gives at 1: even a curve that ends at 0
            // leaves the property at `to`.
            s.channel.set(s.channel.target, s.to);
            break;
        case Kind::Punch:
        case Kind::Shake:
            s.channel.set(s.channel.target, s.start);
            break;
        case Kind::Counter:
            ReportCount(index, s.counterTo);
            break;
    }
}

void Tweens::ReportCount(std::uint32_t index, int value) {
    Slot& s = At(index);
    // Before the tween begins an equal value is let through, because Counter sets lastCount to the
    // very number it is about to report.
    if (value == s.lastCount && s.begun) return;
    s.lastCount = value;
    if (!s.onCount) return;
    // The setter may end this tween (or start others in its slot): call a
    // moved-out copy and give it back only if the tween is still this one.
    const std::uint32_t generation = s.generation;
    InplaceFunction<void(int)> setter = std::move(s.onCount);
    if (setter) setter(value);
    if (Slot* again = Find(index, generation)) again->onCount = std::move(setter);
}

void Tweens::Finish(std::uint32_t index, bool complete, double leftover) {
    Slot& s = At(index);
    const std::uint32_t generation = s.generation;
    // Killed without completing, or with its object gone: no end value is written and no callback
    // runs.
    if (!complete || !LiveTarget(s)) {
        Release(index);
        return;
    }
    // A tween completed during its delay has no start yet. Without this, a punch or shake would
    // restore zeros and a relative target would miss its start.
    if (!s.begun) Begin(s);
    WriteEnd(index);
    Slot* again = Find(index, generation);
    if (!again) return;  // a setter ended it
    // Taken out before Release clears it. The slot is freed before the call, so the callback finds
    // this tween ended and may reuse the slot.
    InplaceFunction<void()> callback = std::move(again->onComplete);
    Release(index);
    if (!callback) return;
    // A 0.5 s tween that has run 0.51 s leaves 0.01 s, and tweens created in its callback start
    // with that time. The outer value is put back because callbacks nest when one completes
    // another tween.
    const double outer = carry_;
    carry_ = leftover;
    callback();
    carry_ = outer;
}

void Tweens::Release(std::uint32_t index) {
    // The slot must be live: releasing it twice would put its index in the free list twice and
    // give two tweens the same slot.
    Slot& s = At(index);
    s.live = false;
    // Invalidates the handles and order entries that still name this tween. On wrap-around 0 is
    // skipped.
    if (++s.generation == 0) s.generation = 1;
    // Frees what the callbacks captured now, not when the slot is next used.
    s.onComplete.Reset();
    s.onCount.Reset();
    free_.push_back(index);
    --live_;
    orderStale_ = true;
}

void Tweens::OnFrame(World& /*world*/, float dt) {
    // Tweens started while this runs are appended and wait for the next frame.
    const std::size_t n = order_.size();
    // Slots are cold at the start of a frame. Asking for every one, then for
    // what each writes (its object and the channel's target), waits for the
    // misses of each round together instead of one after another. A released
    // slot's pointers may be stale: a prefetch reads nothing.
    for (const OrderEntry& e : order_)
        Prefetch(&At(e.index), 2);
    for (const OrderEntry& e : order_) {
        const Slot& s = At(e.index);
        Prefetch(s.owner);
        Prefetch(s.channel.target);
    }
    // Goes by index and copies the entry, since a callback may append to the list and move its
    // storage.
    for (std::size_t i = 0; i < n; ++i) {
        const OrderEntry e = order_[i];
        Slot* s = Find(e.index, e.generation);
        if (!s) continue;
        if (!LiveTarget(*s)) {  // destroyed this frame: drop, touch nothing
            Release(e.index);
            continue;
        }
        s->time += dt;
        if (!s->begun) {
            if (s->time + kTimeEpsilon < s->delay) continue;
            Begin(*s);
        }
        // Time past the delay counts towards the run: a delay of 0.5 s reached at 0.51 s starts
        // 0.01 s in.
        const double run = s->time - s->delay;
        const double duration = std::max(s->duration, 0.f);
        // A duration of zero or less ends here on the first frame after the delay, so the division
        // below never sees zero. The tolerance can end a run just short of its duration, hence the
        // leftover is kept from going negative.
        if (run + kTimeEpsilon >= duration) {
            Finish(e.index, true, std::max(run - duration, 0.0));
            continue;
        }
        Apply(e.index, static_cast<float>(run / duration));
    }
    // Runs only after the loop, because erasing entries during it would shift the indices still to
    // be visited.
    Compact();
}

void Tweens::Compact() {
    // Only an ended tween leaves an entry behind: a frame in which none ended
    // does not look at every slot again.
    if (!orderStale_) return;
    std::erase_if(order_, [this](const OrderEntry& e) { return !Find(e.index, e.generation); });
    orderStale_ = false;
}

void Tweens::OnObjectFreed(ObjectHandle handle) {
    // Ends the object's tweens without an end value or callback. The list itself is not changed,
    // so this may also happen while OnFrame walks it.
    for (const OrderEntry& e : order_)
        if (e.target == handle && Find(e.index, e.generation)) Release(e.index);
}

// --- Ending ------------------------------------------------------------------

int Tweens::KillMatching(const ObjectHandle* target, bool complete) {
    int count = 0;
    // Releasing runs no callback, so the list holds still while it is read.
    for (const OrderEntry& e : order_) {
        // A null target matches every tween.
        if (target && e.target != *target) continue;
        Slot* s = Find(e.index, e.generation);
        if (!s) continue;
        // Counts what was live at the call, including tweens that another one's callback ends
        // before their own turn.
        ++count;
        if (complete) {
            // Marking first fixes the set to complete, so a tween that a callback starts on the
            // same object is left running.
            s->marked = true;  // completed below, in creation order
        } else {
            Release(e.index);
        }
    }
    if (!complete) return count;
    // Callbacks may start tweens (appended, not marked) or end marked ones.
    const std::size_t n = order_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const OrderEntry e = order_[i];
        Slot* s = Find(e.index, e.generation);
        if (!s || !s->marked) continue;
        s->marked = false;
        Finish(e.index, true);
    }
    return count;
}

int Tweens::Kill(ObjectHandle target, bool complete) {
    return KillMatching(&target, complete);
}
int Tweens::Kill(const GameObject& target, bool complete) {
    return Kill(target.handle(), complete);
}
void Tweens::KillAll(bool complete) {
    KillMatching(nullptr, complete);
}

bool Tweens::IsTweening(const GameObject& target) const {
    return std::any_of(order_.begin(), order_.end(), [&](const OrderEntry& e) {
        // Ended tweens can still be listed until the next Compact, so the entry alone proves
        // nothing. A tween waiting out its delay counts as tweening.
        return e.target == target.handle() && Find(e.index, e.generation);
    });
}

}  // namespace keyrain::platform
