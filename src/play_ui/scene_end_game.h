// The results screen that closes every run: the stars land one by one with a
// shake, the score counts up, the coins won show and count into the top bar,
// a double-coins advert is offered, and the menu (home, replay, more songs)
// slides in.
//
// Everything the run earned is stored the moment the screen opens, in one
// place (StoreRunOutcome); the presentation only shows it arriving, so
// leaving mid-animation loses nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/inplace_function.h"
#include "platform/core/math.h"
#include "play_ui/offset_histogram.h"

namespace keyrain {

namespace platform {
class Image;
class Label;
}  // namespace platform
class DataTop;
class GoldReward;
class ListLevelV2;
class PlayRun;

class SceneEndGame : public platform::Behaviour, public platform::Singleton<SceneEndGame> {
public:
    platform::GameObject* PanelActive = nullptr;  // blocks presses until the menu is in
    platform::GameObject* ButtonX2Ads = nullptr;
    std::vector<platform::Image*> lstStarOn;  // star 1 first; unearned ones stay clear
    platform::Label* txtAvatar = nullptr;
    platform::Label* txtScore_EG = nullptr;
    platform::Label* txtNameSong = nullptr;
    platform::Label* txtGoldPlus = nullptr;
    platform::Label* txtHightScore = nullptr;
    platform::GameObject* MenuEG = nullptr;  // slides up on its anchored y
    keyrain::DataTop* DataTop = nullptr;
    GoldReward* GoldRewardz = nullptr;
    ListLevelV2* ListLevel = nullptr;
    PlayRun* run = nullptr;  // the run whose figures the screen takes
    bool isLoadingle = false;
    float yPosMenuOld = 0;
    std::int32_t iGoldPlus = 0;

    // Beyond the bare screen: the part that shakes (the panel itself stays
    // put), the headline that tells a finished song from a stopped one, where
    // the coins came from, and the advert button's amount.
    platform::Transform* ShakeBody = nullptr;
    platform::Label* txtOutcome = nullptr;
    platform::Label* txtGoldFrom = nullptr;
    platform::Label* txtX2 = nullptr;
    platform::Color colorWin = platform::Color::White();
    platform::Color colorStopped = platform::Color::White();
    OffsetHistogram timing;  // how early or late the run's presses came
    // "Watch best run": shown when the song has a kept best run (hasBestRun), which
    // onWatchBest plays back.
    platform::GameObject* ButtonWatch = nullptr;
    platform::InplaceFunction<bool(std::int32_t idLevel)> hasBestRun;
    platform::InplaceFunction<void(std::int32_t idLevel)> onWatchBest;

    std::int32_t idLevel = 0;    // the song shown
    std::int32_t iGoldRain = 0;  // the gold rain's coins of this run, stored before the screen

    static constexpr std::int32_t kLastAvatar = 19;
    static constexpr float kTimeStar = 0.25f;
    static constexpr float kStarFromScale = 3;
    static constexpr float kStarStep = 0.5f;
    static constexpr float kTimeShake = 1;
    static constexpr float kShakeStrength = 1.2f;
    static constexpr int kShakeVibrato = 10;
    static constexpr float kShakeRandomness = 90;
    static constexpr float kTimePunch = 0.25f;
    static constexpr float kPunch = 0.25f;
    static constexpr int kPunchVibrato = 20;
    static constexpr float kScorePerSecond = 2000;
    static constexpr float kMenuDelay = 0.5f;
    static constexpr float kTimeMenu = 0.15f;

    // Told when a run's results open, and when they are ready (the menu in place).
    platform::InplaceFunction<void(std::int32_t idLevel, std::int32_t iScore, std::int32_t iStar)>
        onShown;
    platform::InplaceFunction<void()> onReady;

    // Coins a run earns on this screen: one per hundred points, ten per star.
    static std::int32_t GoldOfRun(std::int32_t iScore, std::int32_t iStar);

    void ShowEndGame(std::int32_t idLevel, std::int32_t iScore, std::int32_t iStar);
    void ButtonX2Reward();
    void AdsDone_x2Reward();
    void Home_Click();
    void Replay_Click();
    void Watch_Click();
    void ResetEndGame();
    // The menu is in place and the screen waits for the player.
    bool isReady() const { return isReady_; }

protected:
    void Awake() override { RegisterInstance(); }

private:
    // The one place the results write the store: best score and stars, coins,
    // the last song played.
    void StoreRunOutcome(std::int32_t iScore, std::int32_t iStar);
    platform::Routine StarAndScore(std::int32_t iScore, std::int32_t iStar, float countTime);
    void LandStar(std::size_t i);
    // Stops the star routine, the ticks and every tween this screen started,
    // and puts the shaking part back at rest.
    void StopPresentation();
    void CountDone();
    void ShowCoinsWon();
    // The double-coins advert's bonus: twice the run's coins.
    std::int32_t X2Bonus() const;
    void MenuIn();

    std::int32_t goldShownBefore_ = 0;  // the top bar's totals before this run
    std::int32_t starShownBefore_ = 0;
    bool isX2Taken_ = false;
    bool isReady_ = false;
    platform::Vec3 shakeRest_{};
    bool hasShakeRest_ = false;
};

}  // namespace keyrain
