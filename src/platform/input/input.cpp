/*
 * Turns injected pointer events into one steady picture of touches and mouse per frame. The Inject
 * methods only queue; OnFrame clears the marks of the last frame, applies the events in order and
 * keeps those that must wait. A pointer shows at most one press or release per frame, so a tap
 * whose down and up arrive together is seen as Began in one frame and Ended in the next.
 */
#include "platform/input/input.h"

#include <algorithm>

namespace keyrain::platform {

namespace {

bool ChangedThisFrame(const Touch& t) {
    return t.phase == TouchPhase::Began || t.ended();
}

}  // namespace

Input::Input(World& /*world*/) {}

// --- Injection ---------------------------------------------------------------

void Input::Push(const Event& e) {
    // Moves in a row of one pointer collapse into the last one.
    if (e.kind == Kind::Move && queued_ > 0) {
        Event& last = queue_[queued_ - 1];
        if (last.kind == Kind::Move && last.mouse == e.mouse && last.finger == e.finger) {
            // No motion is lost: ApplyTouch measures from the touch's own position, not from the
            // previous event.
            last.position = e.position;
            return;
        }
    }
    // A full queue drops the new event and keeps the older ones in order.
    if (queued_ == queue_.size()) return;
    queue_[queued_++] = e;
}

void Input::InjectTouchDown(FingerId finger, Vec2 pixels, double time) {
    Push({Kind::Down, false, finger, pixels, 0, time});
}
void Input::InjectTouchMove(FingerId finger, Vec2 pixels) {
    Push({Kind::Move, false, finger, pixels, 0});
}
void Input::InjectTouchUp(FingerId finger, Vec2 pixels, double time) {
    Push({Kind::Up, false, finger, pixels, 0, time});
}
void Input::InjectTouchCancel(FingerId finger) {
    Push({Kind::Cancel, false, finger, {}, 0});
}
void Input::InjectMouseDown(Vec2 pixels, double time) {
    Push({Kind::Down, true, 0, pixels, 0, time});
}
void Input::InjectMouseUp(Vec2 pixels, double time) {
    Push({Kind::Up, true, 0, pixels, 0, time});
}
void Input::InjectMouseMove(Vec2 pixels) {
    Push({Kind::Move, true, 0, pixels, 0});
}
void Input::InjectWheel(float notches) {
    Push({Kind::Wheel, true, 0, {}, notches});
}

void Input::InjectCancelAll() {
    // Every finger that is down now or will be once the queue is taken in.
    // Cancelling one that turns out to be up already is a no-op.
    std::array<FingerId, kMaxTouches + kQueueCapacity> fingers{};
    std::size_t n = 0;
    auto add = [&](FingerId f) {
        if (std::find(fingers.begin(), fingers.begin() + static_cast<std::ptrdiff_t>(n), f) ==
            fingers.begin() + static_cast<std::ptrdiff_t>(n))
            fingers[n++] = f;
    };
    bool mouse = mouse_.held;
    for (const Touch& t : touches())
        if (!t.ended()) add(t.fingerId);
    for (std::size_t i = 0; i < queued_; ++i) {
        // A finger that is down only in the queue has its down there; other kinds start no touch.
        if (queue_[i].kind != Kind::Down) continue;
        if (queue_[i].mouse)
            mouse = true;
        else
            add(queue_[i].finger);
    }
    // The cancels queue behind what is already waiting, so a down still in the queue shows as
    // Began before its cancel arrives a frame later.
    for (std::size_t i = 0; i < n; ++i)
        InjectTouchCancel(fingers[i]);
    if (mouse) Push({Kind::Cancel, true, 0, {}, 0});
}

void Input::InjectFocusLost() {
    InjectCancelAll();
    // A flag rather than an event, so it is raised on the next frame even if the queue is full or
    // the cancels have to wait.
    focusLostQueued_ = true;
}

float Input::SincePreviousFrame(double eventTime) const {
    if (eventTime <= 0 || previousFrame_ <= 0 || currentFrame_ <= previousFrame_) return 0;
    // With frames at 10.0 and 10.5, an event at 10.25 gives 0.25 and a late one at 10.75 gives
    // 0.5.
    const double since =
        std::clamp(eventTime - previousFrame_, 0.0, currentFrame_ - previousFrame_);
    return static_cast<float>(since);
}

// --- Frame -------------------------------------------------------------------

const Touch* Input::FindTouch(FingerId finger) const {
    for (const Touch& t : touches())
        if (t.fingerId == finger) return &t;
    return nullptr;
}

Touch* Input::FindMutable(FingerId finger) {
    return const_cast<Touch*>(FindTouch(finger));
}

// An ended touch is dropped here, one frame after it was shown. Survivors move down to fill the
// gap, so a pointer from FindTouch must not be kept across frames.
void Input::BeginFrame() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < touchCount_; ++i) {
        Touch t = touches_[i];
        if (t.ended()) continue;
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
        touches_[kept++] = t;
    }
    touchCount_ = kept;
    mouse_.wentDown = mouse_.wentUp = mouse_.canceled = false;
    scroll_ = 0;
    focusLost_ = focusLostQueued_;
    focusLostQueued_ = false;
}

// True means the event is used up, even if it had no effect; false leaves it queued for the next
// frame.
bool Input::ApplyTouch(const Event& e) {
    Touch* t = FindMutable(e.finger);
    if (e.kind == Kind::Down) {
        if (t) {
            if (ChangedThisFrame(*t)) return false;
            // A down for a finger that is still down: its up was lost. End
            // it here and let the new touch begin next frame.
            t->phase = TouchPhase::Ended;
            return false;
        }
        // With no free slot the down is swallowed, and the finger's later moves and up find no
        // touch and are swallowed too.
        if (touchCount_ == touches_.size()) return true;
        touches_[touchCount_++] = {e.finger, TouchPhase::Began, e.position, {}, e.time};
        return true;
    }
    if (!t) return true;  // a finger we never saw go down
    if (ChangedThisFrame(*t)) return false;
    if (e.kind != Kind::Cancel) {
        // Added up, since moves of two fingers that alternate do not collapse: steps of 3 and 4 in
        // one frame give 7.
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
    }
    if (e.kind == Kind::Move) {
        t->phase = TouchPhase::Moved;
    } else {
        t->phase = e.kind == Kind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
        t->time = e.time;
    }
    return true;
}

bool Input::ApplyMouse(const Event& e) {
    // After a press or release even moves wait, so the position stays where the button changed.
    if (mouse_.changed()) return false;
    switch (e.kind) {
        case Kind::Down:
            if (mouse_.held) return true;
            mouse_.held = mouse_.wentDown = true;
            mouse_.position = e.position;
            mouse_.downTime = e.time;
            return true;
        case Kind::Move:
            mouse_.position = e.position;
            return true;
        case Kind::Up:
        case Kind::Cancel:
            if (!mouse_.held) return true;
            mouse_.held = false;
            (e.kind == Kind::Up ? mouse_.wentUp : mouse_.canceled) = true;
            // A cancel carries no position, so the mouse keeps its last one.
            if (e.kind == Kind::Up) mouse_.position = e.position;
            return true;
        case Kind::Wheel:
            break;
    }
    return true;
}

bool Input::Apply(const Event& e) {
    if (e.kind == Kind::Wheel) {
        scroll_ += e.wheel;
        return true;
    }
    return e.mouse ? ApplyMouse(e) : ApplyTouch(e);
}

void Input::OnFrame(World& /*world*/, float /*dt*/) {
    BeginFrame();
    // Pointers with an event waiting: their later events wait too, in order.
    struct Waiting {
        bool mouse;
        FingerId finger;
    };
    std::array<Waiting, kMaxTouches + 1> waiting{};
    std::size_t waitingCount = 0;
    auto isWaiting = [&](const Event& e) {
        for (std::size_t i = 0; i < waitingCount; ++i)
            if (waiting[i].mouse == e.mouse && (e.mouse || waiting[i].finger == e.finger))
                return true;
        return false;
    };

    std::size_t kept = 0;
    for (std::size_t i = 0; i < queued_; ++i) {
        const Event e = queue_[i];
        // Wheel events belong to no pointer and need not wait.
        const bool blocked = e.kind != Kind::Wheel && isWaiting(e);
        if (!blocked && Apply(e)) continue;
        if (!blocked && waitingCount < waiting.size())
            waiting[waitingCount++] = {e.mouse, e.finger};
        // kept never passes i, so compacting in place overwrites only events already handled.
        queue_[kept++] = e;
    }
    queued_ = kept;
    // Woken only after the whole queue is handled, so components see the frame's final state.
    // Moves and wheel turns alone wake nobody.
    if (!wakeOnPress_.empty() && pressedOrReleased()) wakeOnPress_.WakeAll();
}

bool Input::pressedOrReleased() const {
    if (mouse_.changed() || focusLost_) return true;
    for (const Touch& t : touches())
        if (t.phase == TouchPhase::Began || t.ended()) return true;
    return false;
}

void Input::WakeOnPress(Component& c) {
    wakeOnPress_.Add(c);
}

}  // namespace keyrain::platform
