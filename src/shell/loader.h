// Moves between the menu and the play screen under a curtain, and shows the
// song's loading progress on a panel over it. Every move is a chain of value
// animations whose completion callbacks take the next step; a move asked for
// while another runs is ignored, so a double tap loads once. What a move asks
// of the managers above the shell (the run, the results, the pause, the song
// list, the adverts) goes through its hooks, which scene/ binds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/inplace_function.h"
#include "platform/core/tween.h"

namespace keyrain {

namespace platform {
class CanvasGroup;
class Image;
class Label;
}  // namespace platform

// A loading label's text: the prefix, then the whole per cent of `fill` (0..1,
// truncated in single precision) and "%".
std::string LoadingPercent(std::string_view prefix, float fill);

class Loader : public platform::Behaviour, public platform::Singleton<Loader> {
public:
    platform::CanvasGroup* cgLoadGame = nullptr;  // the loading panel
    platform::Image* imgLoader = nullptr;         // the full-screen curtain
    platform::Label* txtNameSong = nullptr;
    platform::Label* txtSingle = nullptr;
    platform::Image* BarLoading = nullptr;
    platform::Label* txtLoading = nullptr;
    platform::Transform* DotLoad = nullptr;  // the marker along the bar
    platform::GameObject* GAMEPLAY = nullptr;
    platform::GameObject* MENUGAME = nullptr;
    platform::GameObject* DataTop = nullptr;
    std::vector<std::int32_t> lstIDPlay;
    float xPosCarLoad = 0;  // half the marker's travel: the negated start x of DotLoad

    // What the moves ask of the managers above, each at its step of a move; bound by
    // src/scene/data_shell_hooks.cpp. An unbound hook does nothing.
    struct Hooks {
        // The run loads song `idLevel` (GamePlayManager::LOAD_GAMEPLAY).
        platform::InplaceFunction<void(std::int32_t idLevel)> loadRun;
        // The run restarts the same song (GamePlayManager::RestartGame).
        platform::InplaceFunction<void()> restartRun;
        // The results screen is reset and closed (SceneEndGame::ResetEndGame).
        platform::InplaceFunction<void()> resetResults;
        // The pause panel closes (ScenePause::Close).
        platform::InplaceFunction<void()> closePause;
        // The run is left unfinished, nothing stored (GamePlayManager::AbandonRun).
        platform::InplaceFunction<void()> abandonRun;
        // The menu's song rows show the progress stored (ListLevelV2::ReloadData).
        platform::InplaceFunction<void()> reloadSongs;
        // The banner advert shows, where there is one (AdsManager::Show_Banner).
        platform::InplaceFunction<void()> showBanner;
        // The banner advert goes (AdsManager::Hide_Banner): the menu shows none.
        platform::InplaceFunction<void()> hideBanner;
    };
    Hooks hooks;

    // Menu to a run of the song.
    void LoadToPlay(std::int32_t idLevel);
    // Results screen to a run of another song.
    void LoadToPlay_EG(std::int32_t idLevel);
    // Chart generation's progress, 0..1; the bar shows it up to 80 %, in whole per cents.
    void SetLoader(float percent);
    void LoadPlayDone();
    // Results screen to the same song again: covers, closes the results, then restarts the run.
    void RestartGame();
    void LoadRestartDone();
    void EndGame_BackMenu();
    // Home from the pause: the run is left unfinished, nothing is stored and
    // the rate prompt is not asked.
    void Pause_BackMenu();
    // The end of start-up: uncovers the menu.
    void LoadOpenDone();
    // A song that could not load: the message over the menu, nothing stored.
    void LoadPlayFailed(const std::string& message);
    std::int32_t idPlay() const { return lstIDPlay.empty() ? -99 : lstIDPlay.back(); }

    // A move is under way while the loader's root is shown (start-up included).
    bool isBusy() const { return gameObject().activeSelf(); }

protected:
    void Awake() override { RegisterInstance(); }

private:
    platform::Tweens& tweens() const;
    // Shows the root and the curtain and fades the curtain in; `from` < 0 starts at its current
    // alpha.
    platform::Tween CoverCurtain(float seconds, float from = -1);
    // Fades the curtain out, then hides the root: the move is over.
    void UncoverCurtain(float seconds, bool showBanner);
    void ShowSong(std::int32_t idLevel);
    void FadeInPanel();
    void PlaceMarker(float x);
    // Back to the menu under the curtain: menu shown, play screen hidden, music on, no banner
    // (every way back: a banner shown over a field that was never started would stay).
    void ShowMenu();
    platform::Routine ShowPercent();

    // The whole per cent the bar and label show from SetLoader; -1 once anything else drew them.
    int shownPercent_ = -1;
};

}  // namespace keyrain
