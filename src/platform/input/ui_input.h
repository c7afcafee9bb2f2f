// Interface pointer routing: buttons, pointer blockers and drag or scroll
// handlers (the list view), fed from Input once per frame.
//
// Each frame, right after Input, UiEvents looks at every pointer (touches on a
// touch device, else the mouse) that went down, moved or went up:
// - a press goes to the topmost live target under it: later in depth-first
//   tree order is on top; live means enabled, on an active object that is not
//   being destroyed, with a non-empty rect, and inside the rect of every
//   clipping ancestor (a list view's viewport);
// - a release calls OnPointerUp on the pressed target, then OnPointerClick if
//   the pointer is still over it (topmost there), no drag began and the drag
//   handler did not claim the press when it landed;
// - drags go to the nearest target from the pressed one up its ancestors that
//   handles drags; the drag begins once the pointer is more than the drag
//   threshold (pixels) from where it went down, and from then on the press
//   can no longer click;
// - the wheel scrolls the nearest scroll handler under the mouse.
// A target below a canvas group that is not interactable still stops the
// pointer, but gets none of these events (nor does Button::Click run).
// Only targets stop the pointer: a press on plain UI space goes through to the
// game. The play field's tiles do not use this; the game asks whether a
// pointer was consumed and otherwise queries the physics boxes itself.
#pragma once

#include <array>
#include <limits>
#include <span>
#include <vector>

#include "platform/core/inplace_function.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace keyrain::platform {

// The mouse, among finger ids.
inline constexpr FingerId kMousePointerId = std::numeric_limits<FingerId>::min();

struct PointerEvent {
    FingerId pointerId = 0;  // the finger, or kMousePointerId
    Vec2 screenPosition;     // pixels
    Vec2 position;           // world
    Vec2 pressPosition;      // world, where the pointer went down
    Vec2 delta;              // world units since the previous drag event
    float scroll = 0;        // wheel notches, positive up
};

class UiEvents;

// Something the pointer can land on: its object's rect
// (transform().localRect()) placed at its world position and scale.
class UiTarget : public Component {
public:
    ~UiTarget() override;

    Rect worldRect() const;
    virtual bool handlesDrag() const { return false; }
    virtual bool handlesScroll() const { return false; }
    // Descendants are only hit inside this target's rect.
    virtual bool clipsChildren() const { return false; }

protected:
    friend class UiEvents;
    // Subclasses overriding Awake call this first.
    void Awake() override;

    virtual void OnPointerDown(const PointerEvent& /*e*/) {}
    virtual void OnPointerUp(const PointerEvent& /*e*/) {}
    virtual void OnPointerClick(const PointerEvent& /*e*/) {}
    // A press landed on this drag handler or below it (a drag may follow).
    // Returning true takes the press's click away (it caught a moving list).
    virtual bool OnPotentialDrag(const PointerEvent& /*e*/) { return false; }
    virtual void OnBeginDrag(const PointerEvent& /*e*/) {}
    virtual void OnDrag(const PointerEvent& /*e*/) {}
    virtual void OnEndDrag(const PointerEvent& /*e*/) {}
    virtual void OnScroll(const PointerEvent& /*e*/) {}

private:
    UiEvents* events_ = nullptr;
};

// Stops the pointer reaching anything below its rect (popups, curtains).
class PointerBlocker final : public UiTarget {};

class Button final : public UiTarget {
public:
    using Callback = InplaceFunction<void()>;
    static constexpr int kMaxListeners = 4;

    void AddOnClick(Callback callback);
    void SetOnClick(Callback callback);
    // Safe from inside a click: listeners added there stay, for the next click.
    void ClearOnClick();
    int listenerCount() const { return listenerCount_; }

    // A button that is not interactable still stops the pointer, but neither
    // clicks nor shows the press.
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    // Scale while pressed, relative to the scale at the press (1: none).
    float pressScale() const { return pressScale_; }
    void SetPressScale(float s) { pressScale_ = s; }
    bool isPressed() const { return presses_ > 0; }

    // Runs the listeners as a click does (when interactable and active).
    void Click();

protected:
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerClick(const PointerEvent& e) override;

private:
    std::array<Callback, kMaxListeners> listeners_;
    int listenerCount_ = 0;
    int clearedDuringClick_ = 0;  // listeners to drop once the running click ends
    bool clicking_ = false;
    bool interactable_ = true;
    float pressScale_ = 1;
    int presses_ = 0;  // pointers holding it down
    Vec3 restScale_ = Vec3::One();
};

class UiEvents final : public WorldSystem {
public:
    static constexpr float kDefaultDragThreshold = 10;  // pixels

    explicit UiEvents(World& world);

    FrameStage stage() const override { return FrameStage::UiEvents; }
    void OnFrame(World& world, float dt) override;

    // The topmost live target at a world point, or null.
    UiTarget* HitTest(Vec2 world) const;
    // A pointer went down on a target this frame.
    bool pointerConsumed() const { return consumedThisFrame_; }
    // That pointer (a finger or kMousePointerId) went down on a target and is
    // still held, or was let go this frame: the game ignores it.
    bool IsConsumed(FingerId pointer) const;

    // The targets that are active, enabled and not being destroyed.
    std::span<UiTarget* const> LiveTargets() const;

    float dragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }

private:
    friend class UiTarget;
    struct Pointer {
        bool inUse = false;
        bool ended = false;  // let go this frame; freed at the next
        bool dragging = false;
        bool clickable = true;
        FingerId id = 0;
        UiTarget* press = nullptr;
        UiTarget* drag = nullptr;
        Vec2 pressScreen;
        Vec2 pressWorld;
        Vec2 lastWorld;  // where the last drag event left it
    };
    enum class Handles { Drag, Scroll };

    void Register(UiTarget& t);
    void Unregister(UiTarget& t);
    bool IsLive(const UiTarget& t, Vec2 world) const;
    static UiTarget* FindHandler(UiTarget* from, Handles what);
    Pointer* Find(FingerId id);
    PointerEvent MakeEvent(const Pointer& p, Vec2 screen) const;
    void Press(FingerId id, Vec2 screen);
    void Move(FingerId id, Vec2 screen);
    void Release(FingerId id, Vec2 screen, bool canceled);
    void Scroll(Vec2 screen, float notches);
    void CancelAll();

    World& world_;
    Input& input_;
    std::vector<UiTarget*> targets_;
    // targets_ that were live at the world's change count liveAt_ (0: to be
    // found again): a press does not look at every hidden menu's buttons.
    mutable std::vector<UiTarget*> live_;
    mutable std::uint64_t liveAt_ = 0;
    std::array<Pointer, Input::kMaxTouches + 1> pointers_{};
    float dragThreshold_ = kDefaultDragThreshold;
    bool consumedThisFrame_ = false;
    bool touchMode_ = false;  // which pointers the held states came from
};

}  // namespace keyrain::platform
