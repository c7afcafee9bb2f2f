// Pausing a run: Escape or losing the focus stops the column where it is, a
// panel offers Resume and Home, and Resume counts 3, 2, 1 before the column
// moves again. Pausing lets every held tile go and drops the notes still due
// to sound, as lifting every finger would; nothing can be missed while paused.
//
// A run can be paused while its column moves (up to the third star), and
// before its start or while it waits for a press after a continue, where
// nothing moves and Resume closes the panel at once. A miss, the continue
// offer, the last second after the third star, the gold rain and the results
// are not paused.
#pragma once

#include <cstdint>

#include "platform/core/behaviour.h"

namespace keyrain {

namespace platform {
class Label;
}
class PlayRun;

class ScenePause : public platform::Behaviour, public platform::Singleton<ScenePause> {
public:
    platform::GameObject* PanelPause = nullptr;   // the panel with Resume and Home
    platform::GameObject* CountResume = nullptr;  // the 3, 2, 1 before the column moves
    platform::Label* txtCountResume = nullptr;
    PlayRun* run = nullptr;                    // whose column and touch the pause stops
    static constexpr float kCountStep = 0.5f;  // seconds each number shows

    // Taken at this frame's update (Escape comes between frames), or dropped
    // when the run cannot be paused then. While counting in, it opens the
    // panel again.
    void RequestPause();
    // The on-screen pause button in the field's corner: the same pause as Escape.
    void ButtonPause_Click();
    void ButtonResume_Click();
    void ButtonHome_Click();
    // Closes everything at once (leaving the run).
    void Close();

    bool isPanelShown() const;
    // The panel is open or the count before the column moves runs.
    bool isPaused() const { return state_ != State::Off; }
    // The column stands still for the pause (rather than standing by itself).
    bool isFrozen() const { return frozen_; }

protected:
    void Awake() override { RegisterInstance(); }
    void Start() override;
    // Sleeps while nothing is paused or asked for.
    void Update(float dt) override;

private:
    enum class State : std::uint8_t { Off, Panel, Counting };

    // What kind of stand the run is in now: moving (it can be frozen),
    // standing by itself (before the start, waiting after a continue), or
    // neither (not pausable).
    enum class Stand : std::uint8_t { None, Moving, Standing };
    Stand RunStand() const;
    void Open(Stand stand);
    void Unfreeze();
    platform::Routine CountIn();

    State state_ = State::Off;
    bool frozen_ = false;
    bool requested_ = false;
    bool touchWas_ = false;  // touch input before the pause
};

}  // namespace keyrain
