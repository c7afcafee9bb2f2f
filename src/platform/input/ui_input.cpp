/*
 * Turns raw touches, mouse state and wheel into events on interface targets, and runs a button's
 * listeners. Targets register themselves in Awake; OnFrame reads Input and calls Press, Move and
 * Release, which share one Pointer slot per held finger or mouse. Press finds the target through
 * HitTest and stores it with its drag handler, and the later steps use those stored pointers.
 * Handlers may destroy targets, so Unregister clears the slots and the code tests the pointers
 * again after a callback. A released slot lives on until the next frame so that IsConsumed still
 * covers it.
 */
#include "platform/input/ui_input.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/misuse.h"
#include "platform/core/scene_query.h"
#include "platform/render/graphic.h"

namespace keyrain::platform {

namespace {
constexpr std::size_t kReservedTargets = 128;

float Distance(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The first target on `from` or one of its ancestors that `accept` takes.
template <class Accept>
UiTarget* FindUp(const GameObject* from, Accept accept) {
    // Starts at the object itself, and a target that is not accepted does not stop the climb.
    for (const GameObject* o = from; o; o = o->parent())
        for (std::size_t i = 0; i < o->componentCount(); ++i) {
            auto* t = dynamic_cast<UiTarget*>(&o->component(i));
            if (t && accept(*t)) return t;
        }
    return nullptr;
}

}  // namespace

// --- UiTarget ----------------------------------------------------------------

void UiTarget::Awake() {
    events_ = &world().system<UiEvents>();
    // Hit tests look only at registered targets, so a subclass that skips this call is never hit.
    events_->Register(*this);
}

UiTarget::~UiTarget() {
    // events_ is null when Awake never ran, and then there is nothing to take back.
    if (events_) events_->Unregister(*this);
}

Rect UiTarget::worldRect() const {
    return WorldRect(transform(), transform().localRect());
}

// --- Button ------------------------------------------------------------------

void Button::AddOnClick(Callback callback) {
    if (listenerCount_ == kMaxListeners)
        Misuse("Button \"" + gameObject().name() + "\": a click listener more than the " +
               std::to_string(kMaxListeners) +
               " a button holds (counting those its running click cleared); fold them into one");
    listeners_[static_cast<std::size_t>(listenerCount_++)] = std::move(callback);
}

void Button::SetOnClick(Callback callback) {
    // During a click the clear is only marked, so the old listeners still take up room: a button
    // with 4 cannot take a new one until the click has ended.
    ClearOnClick();
    AddOnClick(std::move(callback));
}

void Button::ClearOnClick() {
    if (clicking_) {
        // The running listener must not be destroyed under its own feet.
        clearedDuringClick_ = listenerCount_;
        return;
    }
    for (int i = 0; i < listenerCount_; ++i)
        listeners_[static_cast<std::size_t>(i)].Reset();
    listenerCount_ = 0;
}

void Button::Click() {
    // clicking_ also stops a listener that clicks its own button from recursing.
    if (!interactable_ || !isActiveAndEnabled() || clicking_ ||
        !GroupsAllowInteraction(gameObject()))
        return;
    clicking_ = true;
    // The count is fixed up front, so a listener added by a running one waits for the next click.
    const int n = listenerCount_;
    // A clear sets the mark to at least n, which ends the loop after the current listener.
    for (int i = 0; i < n && i >= clearedDuringClick_; ++i)
        listeners_[static_cast<std::size_t>(i)]();
    clicking_ = false;
    if (clearedDuringClick_ > 0) {
        // Keep only what was added after the clear.
        const int cleared = clearedDuringClick_;
        // The kept listeners move to the front. With 2 listeners, the first of which clears and
        // adds another, the mark is 2 and the count 3: slot 2 moves to slot 0, the others are
        // reset, and the count becomes 1.
        clearedDuringClick_ = 0;
        for (int i = 0; i < listenerCount_; ++i) {
            auto& slot = listeners_[static_cast<std::size_t>(i)];
            if (i < listenerCount_ - cleared)
                slot = std::move(
                    listeners_[static_cast<std::size_t>(i) + static_cast<std::size_t>(cleared)]);
            else
                slot.Reset();
        }
        listenerCount_ -= cleared;
    }
}

void Button::OnPointerDown(const PointerEvent& /*e*/) {
    if (!interactable_) return;
    // Only the first pointer records the resting scale. A second finger would otherwise store the
    // already pressed scale, and the button would never return to its full size.
    if (presses_++ == 0) {
        restScale_ = transform().localScale();
        if (pressScale_ != 1) transform().SetLocalScale(restScale_ * pressScale_);
    }
}

void Button::OnPointerUp(const PointerEvent& /*e*/) {
    // A press that began while the button was not interactable was not counted, so its release
    // finds 0 here and changes nothing.
    if (presses_ > 0 && --presses_ == 0 && pressScale_ != 1) transform().SetLocalScale(restScale_);
}

void Button::OnPointerClick(const PointerEvent& /*e*/) {
    Click();
}

// --- UiEvents ----------------------------------------------------------------

UiEvents::UiEvents(World& world) : world_(world), input_(world.system<Input>()) {
    // Input was created first, so it runs first within the stage.
    targets_.reserve(kReservedTargets);
    live_.reserve(kReservedTargets);
}

void UiEvents::Register(UiTarget& t) {
    targets_.push_back(&t);
    live_.reserve(targets_.capacity());  // finding them again never allocates
    liveAt_ = 0;
}

// Runs from the target's destructor, possibly in the middle of one of its own events. Clearing
// press and drag here is what lets Press, Move and Release notice that a target has gone.
void UiEvents::Unregister(UiTarget& t) {
    std::erase(targets_, &t);
    liveAt_ = 0;
    for (Pointer& p : pointers_) {
        if (p.press == &t) p.press = nullptr;
        if (p.drag == &t) p.drag = nullptr;
    }
}

bool UiEvents::IsLive(const UiTarget& t, Vec2 world) const {
    if (!t.isActiveAndEnabled() || t.gameObject().isDestroying()) return false;
    const Rect r = t.worldRect();
    if (r.w <= 0 || r.h <= 0 || !r.Contains(world)) return false;
    // Searches for an ancestor that cuts the point off, so finding none means live. It starts at
    // the parent because the target's own rect was tested above.
    const UiTarget* clippedBy = FindUp(t.gameObject().parent(), [&](const UiTarget& clip) {
        return clip.clipsChildren() && clip.isActiveAndEnabled() &&
               !clip.worldRect().Contains(world);
    });
    return clippedBy == nullptr;
}

std::span<UiTarget* const> UiEvents::LiveTargets() const {
    // The list is rebuilt only when the world's change count has moved on or a target came or
    // went, which sets liveAt_ to 0.
    if (liveAt_ != world_.changeCount()) {
        live_.clear();
        for (UiTarget* t : targets_)
            if (t->isActiveAndEnabled() && !t->gameObject().isDestroying()) live_.push_back(t);
        liveAt_ = world_.changeCount();
    }
    return live_;
}

UiTarget* UiEvents::HitTest(Vec2 world) const {
    return Topmost<UiTarget>(LiveTargets(), [&](const UiTarget& t) { return IsLive(t, world); });
}

// The search includes the target itself and passes over disabled handlers to those further up.
UiTarget* UiEvents::FindHandler(UiTarget* from, Handles what) {
    if (!from) return nullptr;
    return FindUp(&from->gameObject(), [&](const UiTarget& t) {
        return t.isActiveAndEnabled() &&
               (what == Handles::Drag ? t.handlesDrag() : t.handlesScroll());
    });
}

bool UiEvents::IsConsumed(FingerId pointer) const {
    for (const Pointer& p : pointers_)
        if (p.inUse && p.id == pointer) return true;
    return false;
}

UiEvents::Pointer* UiEvents::Find(FingerId id) {
    for (Pointer& p : pointers_)
        if (p.inUse && !p.ended && p.id == id) return &p;
    return nullptr;
}

PointerEvent UiEvents::MakeEvent(const Pointer& p, Vec2 screen) const {
    PointerEvent e;
    e.pointerId = p.id;
    e.screenPosition = screen;
    e.position = input_.ScreenToWorld(screen);
    e.pressPosition = p.pressWorld;
    return e;
}

void UiEvents::Press(FingerId id, Vec2 screen) {
    const Vec2 world = input_.ScreenToWorld(screen);
    UiTarget* hit = HitTest(world);
    if (!hit) return;  // not ours: the game gets it
    auto slot =
        std::find_if(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return !p.inUse; });
    if (slot == pointers_.end()) return;
    *slot = {};
    // The slot is taken before the canvas group test, so a held-back pointer still counts as
    // consumed. Its press and drag stay null, and the later steps send nothing.
    slot->inUse = true;
    slot->id = id;
    slot->pressScreen = screen;
    slot->pressWorld = slot->lastWorld = world;
    consumedThisFrame_ = true;
    // Held back by a canvas group: the pointer stops here and reaches nothing.
    if (!GroupsAllowInteraction(hit->gameObject())) return;
    slot->press = hit;
    slot->drag = FindHandler(hit, Handles::Drag);
    const PointerEvent e = MakeEvent(*slot, screen);
    hit->OnPointerDown(e);
    // OnPointerDown may have destroyed the handler, so drag is tested again.
    if (slot->drag && slot->drag->OnPotentialDrag(e)) slot->clickable = false;
}

void UiEvents::Move(FingerId id, Vec2 screen) {
    Pointer* p = Find(id);
    if (!p || !p->drag) return;
    if (!p->dragging) {
        // Up to and including the threshold the press can still become a click. With 10 pixels, a
        // travel of 10 does nothing and 11 begins the drag.
        if (Distance(screen, p->pressScreen) <= dragThreshold_) return;
        p->dragging = true;
        p->drag->OnBeginDrag(MakeEvent(*p, screen));
        // Beginning the drag may destroy the handler, and Unregister then leaves null here.
        if (!p->drag) return;
    }
    PointerEvent e = MakeEvent(*p, screen);
    if (e.position == p->lastWorld) return;
    // The first drag event carries the way travelled before the threshold.
    e.delta = e.position - p->lastWorld;
    // lastWorld starts at the press position and advances only with a drag event, so no travel is
    // lost between events.
    p->lastWorld = e.position;
    if (p->drag->isActiveAndEnabled()) p->drag->OnDrag(e);
}

void UiEvents::Release(FingerId id, Vec2 screen, bool canceled) {
    Pointer* p = Find(id);
    if (!p) return;
    // Set before any callback, so a CancelAll called from within one does not release this pointer
    // twice.
    p->ended = true;
    const PointerEvent e = MakeEvent(*p, screen);
    if (p->press) p->press->OnPointerUp(e);
    // press is tested again since OnPointerUp may have destroyed the target. The hit test is fresh
    // too: something that opened over the button since the press takes the click away.
    if (!canceled && p->clickable && !p->dragging && p->press && HitTest(e.position) == p->press &&
        GroupsAllowInteraction(p->press->gameObject()))
        p->press->OnPointerClick(e);
    // A canceled drag still gets its end, so a handler can count on one for each begin while it
    // exists.
    if (p->dragging && p->drag) p->drag->OnEndDrag(e);
}

void UiEvents::Scroll(Vec2 screen, float notches) {
    const Vec2 world = input_.ScreenToWorld(screen);
    // A miss passes null on, which FindHandler accepts.
    UiTarget* t = FindHandler(HitTest(world), Handles::Scroll);
    if (t && GroupsAllowInteraction(t->gameObject())) {
        PointerEvent e;
        e.pointerId = kMousePointerId;
        e.screenPosition = screen;
        e.position = e.pressPosition = world;
        e.scroll = notches;
        t->OnScroll(e);
    }
}

void UiEvents::CancelAll() {
    for (Pointer& p : pointers_)
        if (p.inUse && !p.ended) Release(p.id, input_.camera().WorldToScreen(p.lastWorld), true);
}

void UiEvents::OnFrame(World& /*world*/, float /*dt*/) {
    consumedThisFrame_ = false;
    if (input_.isTouchDevice() != touchMode_) {
        // Presses of the other kind of pointer will never see their release.
        CancelAll();
        touchMode_ = input_.isTouchDevice();
    }
    // Frees the slots let go last frame, and those just canceled above. This must come before the
    // new presses, which need free slots.
    for (Pointer& p : pointers_)
        if (p.ended) p = {};

    if (input_.isTouchDevice()) {
        for (const Touch& t : input_.touches()) {
            switch (t.phase) {
                case TouchPhase::Began:
                    Press(t.fingerId, t.position);
                    break;
                case TouchPhase::Moved:
                    Move(t.fingerId, t.position);
                    break;
                case TouchPhase::Stationary:
                    break;
                case TouchPhase::Ended:
                case TouchPhase::Canceled:
                    // The last stretch of travel is handled before the release, so a finger that
                    // passes the threshold in its final frame ends a drag instead of clicking.
                    Move(t.fingerId, t.position);
                    Release(t.fingerId, t.position, t.phase == TouchPhase::Canceled);
                    break;
            }
        }
    } else {
        const Vec2 at = input_.mousePosition();
        // Not an if-else chain: a button pressed and let go within one frame goes through Press,
        // Move and Release in turn.
        if (input_.mouseWentDown()) Press(kMousePointerId, at);
        if (input_.mouseHeld() || input_.mouseWentUp()) Move(kMousePointerId, at);
        if (input_.mouseWentUp() || input_.mouseCanceled())
            Release(kMousePointerId, at, input_.mouseCanceled());
    }
    if (input_.scrollDelta() != 0) Scroll(input_.mousePosition(), input_.scrollDelta());
}

}  // namespace keyrain::platform
