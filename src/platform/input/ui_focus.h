// Keyboard and gamepad focus over the interface: a ring around one button,
// moved by direction or in reading order, pressed as a click presses it.
//
// Nothing is listed by hand: the buttons the focus can reach are the ones a
// click could reach now, found afresh at every move, so a new button, page or
// popup gets the focus for free. A button is reachable when it is live (see
// UiEvents), interactable, not held back by a canvas group, has a listener,
// its centre is inside the camera's view and a click at its centre lands on it
// (so buttons under a popup, or scrolled out of a list's viewport, are not).
//
// Lists: a move down (or Next) from a row of a RecyclingListView goes to its
// next row before it leaves the list, scrolling the list to show it; up (or
// Previous) likewise. Whatever the focus moves to inside a list is scrolled
// wholly into view.
//
// The ring shows once a move is made and hides at a mouse press, the wheel or a touch.
// When its button goes (a page switched, a popup opened over it) the focus
// returns to the one it had before, if that is reachable again, else to the
// first reachable button in reading order.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"

namespace keyrain::platform {

class Button;
class Input;
class RecyclingListView;
class UiEvents;

enum class FocusMove : std::uint8_t { Up, Down, Left, Right, Next, Previous };

class FocusRing final : public Behaviour {
public:
    // The picture that frames the focused button (the scene's), sized to the
    // button's rect plus `margin` on each side; it is shown only with a focus.
    GameObject* ring = nullptr;
    float margin = 10;

    // Shows the ring (on the first reachable button when it had none), or moves it.
    void Move(FocusMove move);
    // Presses the focused button through Button::Click; false when the ring is
    // hidden or has no button to press.
    bool Press();
    void Hide();
    bool isShown() const { return shown_; }
    // The focused button while the ring shows, else null.
    Button* focused() const;

    // Whether the focus (and a click) can reach the button now.
    bool CanReach(const Button& b) const;
    // The buttons the focus can reach now, in reading order (top row first,
    // left to right).
    void Reachable(std::vector<Button*>& out) const;

protected:
    void Awake() override;
    // Follows the button as it moves, recovers a lost focus, hides at a pointer press or the
    // wheel.
    void Update(float dt) override;

private:
    static constexpr std::size_t kHistory = 4;

    Button* Resolve(ObjectHandle h) const;
    void Focus(Button* b);
    // The list the button's row belongs to, and that row's item index.
    RecyclingListView* ListOf(const Button& b, int& item) const;
    // The next row's (step +1) or the previous row's (-1) button nearest in x, or null at the
    // list's end.
    Button* StepList(RecyclingListView& list, int item, int step, float x);
    void KeepInView(const Button& b);
    void Place();

    UiEvents* events_ = nullptr;
    Input* input_ = nullptr;
    ObjectHandle current_;
    std::array<ObjectHandle, kHistory> history_{};  // earlier focuses, most recent first
    bool shown_ = false;
    mutable std::vector<Button*> scratch_;
};

}  // namespace keyrain::platform
