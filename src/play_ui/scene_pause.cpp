#include "play_ui/scene_pause.h"

#include "audio/sfx_manager.h"
#include "menu/theme_manager.h"
#include "platform/input/input.h"
#include "platform/render/label.h"
#include "platform/render/shown.h"
#include "play_ui/play_run.h"
#include "shell/loader.h"

namespace keyrain {

using platform::SetActive;
using platform::Shown;

ScenePause::Stand ScenePause::RunStand() const {
    const PlayRun& play = Linked(run);
    if (Loader::Get().isBusy() || play.isOfferOrResultsShown()) return Stand::None;
    // From the third star on the song is won: the column runs out, then the bonus or the results.
    if (play.StarsWon() >= 3) return Stand::None;
    if (play.isColumnMoving()) return Stand::Moving;
    if (const ThemeManager* theme = play.Theme(); theme && Shown(theme->ButtonStart))
        return Stand::Standing;
    // After a continue the column stands until a press; during a miss it is not the player's.
    return play.isTouchOn() ? Stand::Standing : Stand::None;
}

bool ScenePause::isPanelShown() const {
    return state_ == State::Panel;
}

void ScenePause::Start() {
    if (auto* input = world().findSystem<platform::Input>())
        input->WakeOnPress(*this);  // the focus lost among them
}

void ScenePause::RequestPause() {
    requested_ = true;
    Wake();
}

void ScenePause::ButtonPause_Click() {
    SfxManager::Get().SFX_Click();
    RequestPause();
}

void ScenePause::Update(float) {
    // A tile that left the field just before the pause can still be judged:
    // a miss or the third star then takes the run on, and the pause gives way.
    if (frozen_ && RunStand() != Stand::Moving) {
        const bool won = Linked(run).StarsWon() >= 3;
        Close();
        if (won) Linked(run).SetTouchOn(touchWas_);
        return;
    }
    const auto* input = world().findSystem<platform::Input>();
    const bool focusLost = input && input->focusLost();
    if (!frozen_ && state_ == State::Off && !requested_ && !focusLost) {
        Sleep();  // until asked, or the focus goes
        return;
    }
    const bool asked = requested_;
    requested_ = false;
    if (state_ == State::Counting && (asked || focusLost)) {
        StopRoutine("CountIn");
        SetActive(CountResume, false);
        SetActive(PanelPause, true);
        state_ = State::Panel;
        return;
    }
    // What the run stands at is looked up only when something asks for the pause.
    if (state_ != State::Off || (!asked && !focusLost)) return;
    const Stand stand = RunStand();
    // Losing the focus pauses a moving column only; a standing one waits by itself.
    if ((asked && stand != Stand::None) || (focusLost && stand == Stand::Moving)) Open(stand);
}

void ScenePause::Open(Stand stand) {
    frozen_ = stand == Stand::Moving;
    PlayRun& play = Linked(run);
    touchWas_ = play.isTouchOn();
    play.SetTouchOn(false);
    play.ReleaseAll();
    if (frozen_) play.PauseColumn(true);
    SetActive(PanelPause, true);
    state_ = State::Panel;
}

void ScenePause::ButtonResume_Click() {
    if (state_ != State::Panel) return;
    SfxManager::Get().SFX_Click();
    SetActive(PanelPause, false);
    if (!frozen_) {
        Linked(run).SetTouchOn(touchWas_);
        state_ = State::Off;
        return;
    }
    state_ = State::Counting;
    StartRoutine("CountIn", CountIn());
}

platform::Routine ScenePause::CountIn() {
    static constexpr const char* kNumbers[] = {"3", "2", "1"};
    SetActive(CountResume, true);
    for (const char* number : kNumbers) {
        if (txtCountResume) txtCountResume->SetText(number);
        SfxManager::Get().SFX_CountStart();
        co_await platform::WaitSeconds{kCountStep};
    }
    SetActive(CountResume, false);
    Unfreeze();
    Linked(run).SetTouchOn(touchWas_);
    state_ = State::Off;
}

void ScenePause::ButtonHome_Click() {
    if (state_ != State::Panel) return;
    SfxManager::Get().SFX_Click();
    // The loader closes this panel and leaves the run once the screen is covered.
    Loader::Get().Pause_BackMenu();
}

void ScenePause::Unfreeze() {
    if (frozen_) Linked(run).PauseColumn(false);
    frozen_ = false;
}

void ScenePause::Close() {
    StopRoutine("CountIn");
    SetActive(PanelPause, false);
    SetActive(CountResume, false);
    Unfreeze();
    requested_ = false;
    state_ = State::Off;
}

}  // namespace keyrain
