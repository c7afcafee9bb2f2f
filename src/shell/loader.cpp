/*
 * Carries out each move by closing the curtain, changing the scene in that fade's completion
 * callback and opening the curtain again. The root's active flag doubles as the lock: CoverCurtain
 * sets it, UncoverCurtain clears it when its fade is over, and the moves a player can ask for
 * return early while it is set. Moves into a run stop at their hook with the curtain closed;
 * LoadPlayDone, LoadPlayFailed or LoadRestartDone has to be called to finish them. Returns to the
 * menu finish by themselves.
 */
#include "shell/loader.h"

#include <string>

#include "audio/music_manager.h"
#include "data/data_manager.h"
#include "platform/render/graphic.h"
#include "platform/render/graphic_channels.h"
#include "platform/render/image.h"
#include "platform/render/label.h"
#include "platform/render/shown.h"
#include "shell/message_box.h"

namespace keyrain {

namespace {

constexpr float kCoverToPlay = 0.25f;
constexpr float kPanelFade = 0.25f;
constexpr float kBarFinish = 0.5f;
constexpr float kUncoverPlay = 0.25f;
constexpr float kCoverRestart = 0.2f;
constexpr float kUncoverRestart = 0.25f;
constexpr float kMenuFade = 0.2f;
constexpr float kUncoverOpen = 0.5f;

platform::Channel PanelAlpha(platform::CanvasGroup& group) {
    return platform::Channel::Bind<&platform::CanvasGroup::alpha, &platform::CanvasGroup::SetAlpha>(
        group);
}

using platform::SetActive;

// Runs a hook where one is bound.
template <class Hook, class... Args>
void Ask(const Hook& hook, Args... args) {
    if (hook) hook(args...);
}

// The whole per cent of a fill (0..1), truncated in single precision.
int WholePercent(float fill) {
    return static_cast<int>(fill * 100.f);
}

}  // namespace

std::string LoadingPercent(std::string_view prefix, float fill) {
    return std::string(prefix) + std::to_string(WholePercent(fill)) + "%";
}

platform::Tweens& Loader::tweens() const {
    return world().system<platform::Tweens>();
}

// Hands back the fade so that the caller can hang its next step on the completion.
platform::Tween Loader::CoverCurtain(float seconds, float from) {
    // From here isBusy() is true.
    gameObject().SetActive(true);
    if (!imgLoader) return {};
    // A cover always wins over whatever fade the curtain was still in.
    tweens().Kill(imgLoader->gameObject());
    imgLoader->gameObject().SetActive(true);
    // Zero is a real starting alpha; only a negative value keeps the present one.
    if (from >= 0) imgLoader->SetAlpha(from);
    return tweens()
        .To(imgLoader->gameObject(), platform::graphic_channel::Alpha(*imgLoader), 1.f, seconds)
        .SetEase(platform::Ease::Linear);
}

void Loader::UncoverCurtain(float seconds, bool showBanner) {
    auto done = [this, showBanner] {
        if (showBanner) Ask(hooks.showBanner);  // none with adverts off
        // Last step of a move. Until it runs isBusy() stays true, so taps during the fade-out are
        // still ignored.
        gameObject().SetActive(false);
    };
    if (!imgLoader) {
        done();
        return;
    }
    tweens().Kill(imgLoader->gameObject());
    tweens()
        .To(imgLoader->gameObject(), platform::graphic_channel::Alpha(*imgLoader), 0.f, seconds)
        .SetEase(platform::Ease::Linear)
        .OnComplete(std::move(done));
}

// An unknown id empties both labels, so the last song's name does not stay on the panel.
void Loader::ShowSong(std::int32_t idLevel) {
    const InfoDataLevel* level = DataManager::FindLevel(idLevel);
    if (txtNameSong) txtNameSong->SetText(level ? level->nameLevel : std::string());
    if (txtSingle) txtSingle->SetText(level ? level->singer : std::string());
}

void Loader::FadeInPanel() {
    if (!cgLoadGame) return;
    tweens().Kill(cgLoadGame->gameObject());
    tweens()
        .To(cgLoadGame->gameObject(), PanelAlpha(*cgLoadGame), 1.f, kPanelFade)
        .From(0.f)
        .SetEase(platform::Ease::Linear);
}

// The kill stops a slide left from LoadPlayDone, which would otherwise move the marker off the
// place set here.
void Loader::PlaceMarker(float x) {
    if (!DotLoad) return;
    tweens().Kill(DotLoad->gameObject());
    platform::Vec3 p = DotLoad->localPosition();
    p.x = x;
    DotLoad->SetLocalPosition(p);
}

void Loader::LoadToPlay(std::int32_t idLevel) {
    if (isBusy()) return;
    // A start from the menu begins a new list, while LoadToPlay_EG appends to it; idPlay() reads
    // the last entry in both cases.
    lstIDPlay.clear();
    lstIDPlay.push_back(idLevel);
    // The panel lies over the curtain, so it is hidden until the new song's labels are set.
    if (cgLoadGame) cgLoadGame->SetAlpha(0);
    CoverCurtain(kCoverToPlay).OnComplete([this, idLevel] {
        SetActive(MENUGAME, false);
        SetActive(GAMEPLAY, true);
        SetActive(DataTop, false);
        if (MusicManager* music = MusicManager::TryGet()) music->MainMusic_Stop();
        ShowSong(idLevel);
        FadeInPanel();
        // Comes last so that, if the hook reports a failure before it returns, LoadPlayFailed can
        // undo all the steps above.
        Ask(hooks.loadRun, idLevel);
    });
}

void Loader::LoadToPlay_EG(std::int32_t idLevel) {
    if (isBusy()) return;
    lstIDPlay.push_back(idLevel);
    if (cgLoadGame) cgLoadGame->SetAlpha(0);
    // The play screen is already up here, so the callback does not swap the screens; the results
    // are reset while the curtain covers them.
    CoverCurtain(kCoverToPlay, 0.f).OnComplete([this, idLevel] {
        SetActive(DataTop, false);
        ShowSong(idLevel);
        FadeInPanel();
        Ask(hooks.loadRun, idLevel);
        Ask(hooks.resetResults);
    });
}

void Loader::SetLoader(float percent) {
    // Leaves the last fifth of the bar to LoadPlayDone. A percent of 0.5 gives q = 0.4: the label
    // reads about 40% and the marker stands at 0.8x - x = -0.2x, where x is xPosCarLoad.
    const float q = percent * 0.8f;
    // Generation reports every tile; the panel is redrawn only when the per cent it shows changes.
    const int shown = WholePercent(q);
    if (shown == shownPercent_) return;
    shownPercent_ = shown;
    if (BarLoading) {
        tweens().Kill(BarLoading->gameObject());
        BarLoading->SetFillAmount(q);
    }
    PlaceMarker(q * 2 * xPosCarLoad - xPosCarLoad);
    if (txtLoading) txtLoading->SetText(LoadingPercent("Loading: ", q));
}

// Runs three fades in a row: the bar to full in 0.5 s, the panel out in 0.25 s, the curtain out in
// 0.25 s. A part that is not set is skipped and the next one starts at once.
void Loader::LoadPlayDone() {
    // No fill from 0 to 1 gives -1, so the next load's first report is drawn whatever its value.
    shownPercent_ = -1;  // the bar's finish and ShowPercent draw the panel from here
    if (DotLoad)
        tweens()
            .LocalMoveX(DotLoad->gameObject(), xPosCarLoad, kBarFinish)
            .SetEase(platform::Ease::Linear);
    auto uncover = [this] { UncoverCurtain(kUncoverPlay, true); };
    auto fadePanel = [this, uncover] {
        if (!cgLoadGame) return uncover();
        tweens()
            .To(cgLoadGame->gameObject(), PanelAlpha(*cgLoadGame), 0.f, kPanelFade)
            .SetEase(platform::Ease::Linear)
            .OnComplete(uncover);
    };
    if (!BarLoading) return fadePanel();
    tweens()
        .To(BarLoading->gameObject(), platform::graphic_channel::FillAmount(*BarLoading), 1.f,
            kBarFinish)
        .SetEase(platform::Ease::Linear)
        .OnComplete(fadePanel);
    StartRoutine("ShowPercent", ShowPercent());
}

platform::Routine Loader::ShowPercent() {
    // Reads the fill that the tween is moving, so the label needs no timing of its own and the
    // loop ends when the bar is full.
    while (BarLoading && BarLoading->fillAmount() < 1) {
        if (txtLoading) txtLoading->SetText(LoadingPercent("Loading: ", BarLoading->fillAmount()));
        co_await platform::NextFrame{};
    }
    if (txtLoading) txtLoading->SetText("Complete!");
}

void Loader::RestartGame() {
    if (isBusy()) return;
    if (cgLoadGame) cgLoadGame->SetAlpha(0);
    // Covered first, then the results go and the column is rebuilt: the
    // restart's uncover can only begin once the cover is complete.
    CoverCurtain(kCoverRestart).OnComplete([this] {
        SetActive(DataTop, false);
        Ask(hooks.resetResults);
        Ask(hooks.restartRun);
    });
}

void Loader::LoadRestartDone() {
    UncoverCurtain(kUncoverRestart, true);
}

void Loader::ShowMenu() {
    Ask(hooks.hideBanner);
    if (MusicManager* music = MusicManager::TryGet()) music->MainMusic_Play();
    SetActive(MENUGAME, true);
    SetActive(GAMEPLAY, false);
    SetActive(DataTop, true);
}

void Loader::EndGame_BackMenu() {
    if (isBusy()) return;
    if (cgLoadGame) cgLoadGame->SetAlpha(0);
    // The stored data is reloaded before the menu is shown, all under the closed curtain.
    CoverCurtain(kMenuFade).OnComplete([this] {
        Ask(hooks.resetResults);
        DataManager::Get().LoadDataBackMenu();
        ShowMenu();
        UncoverCurtain(kMenuFade, false);
    });
}

void Loader::Pause_BackMenu() {
    if (isBusy()) return;
    if (cgLoadGame) cgLoadGame->SetAlpha(0);
    CoverCurtain(kMenuFade).OnComplete([this] {
        // The pause closes and the run is dropped before the song rows reload and the menu
        // appears.
        Ask(hooks.closePause);
        Ask(hooks.abandonRun);
        Ask(hooks.reloadSongs);
        ShowMenu();
        UncoverCurtain(kMenuFade, false);
    });
}

// Has no busy check: the root is shown during start-up, so a check would refuse the call.
void Loader::LoadOpenDone() {
    UncoverCurtain(kUncoverOpen, false);
}

// Called in the middle of a move, so it does not test isBusy() either. The routine and the panel's
// fade are stopped first; a fade-in still running would bring the panel back over the menu.
void Loader::LoadPlayFailed(const std::string& message) {
    if (MessageBox* box = MessageBox::TryGet()) box->Show(message);
    StopRoutine("ShowPercent");
    if (cgLoadGame) {
        tweens().Kill(cgLoadGame->gameObject());
        cgLoadGame->SetAlpha(0);
    }
    ShowMenu();
    UncoverCurtain(kMenuFade, false);
}

}  // namespace keyrain
