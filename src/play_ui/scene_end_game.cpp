/*
 * Stores a finished run's outcome and then plays the results screen step by step. ShowEndGame
 * works out the gold, saves it and fills the labels, then starts StarAndScore, which lands the
 * stars and counts up the score. CountDone follows with the coins and the top bar, and MenuIn
 * brings in the menu and marks the screen ready. Saving comes before the show, so interrupting the
 * show loses no gold. StopPresentation halts the steps and is called both when opening and when
 * resetting.
 */
#include "play_ui/scene_end_game.h"

#include <algorithm>
#include <string>

#include "ads/ads_manager.h"
#include "audio/sfx_manager.h"
#include "data/data_manager.h"
#include "data/player_options.h"
#include "data/saturating_sum.h"
#include "menu/game_menu_manager.h"
#include "menu/list_level_v2.h"
#include "platform/core/tween.h"
#include "platform/render/graphic_channels.h"
#include "platform/render/image.h"
#include "platform/render/label.h"
#include "platform/render/shown.h"
#include "play_ui/gold_reward.h"
#include "play_ui/gold_win_down.h"
#include "play_ui/play_run.h"
#include "shell/loader.h"

namespace keyrain {

namespace {

using platform::SetActive;
using platform::SetText;

std::string CoinText(std::int32_t coins) {
    return "<sprite=0>+" + std::to_string(coins);
}

}  // namespace

std::int32_t SceneEndGame::GoldOfRun(std::int32_t iScore, std::int32_t iStar) {
    // Whole hundreds of score plus ten per star: 1234 points and 3 stars give 12 + 30 = 42. The
    // sum saturates instead of overflowing.
    return SaturatingAdd(iScore / 100, 10 * iStar);
}

std::int32_t SceneEndGame::X2Bonus() const {
    // Widened to 64 bits before multiplying, so a very large amount is clamped rather than
    // overflowing. 42 gives 84.
    return ClampToInt32(2 * static_cast<std::int64_t>(iGoldPlus));
}

void SceneEndGame::ShowEndGame(std::int32_t id, std::int32_t iScore, std::int32_t iStar) {
    // Clears leftovers of an earlier show first, since a routine or tween still running would
    // write to the same stars and labels.
    StopPresentation();
    idLevel = id;
    isReady_ = false;
    isX2Taken_ = false;
    gameObject().SetActive(true);
    SetActive(PanelActive, true);
    if (DataTop) DataTop->ShowOrHide(true);
    SfxManager::Get().SFX_EndGame();
    SetText(txtGoldPlus, "");
    SetText(txtGoldFrom, "");
    SetText(txtAvatar, "<sprite=" + std::to_string(std::min(id, kLastAvatar)) + ">");
    SetActive(ButtonX2Ads, false);
    const bool replayed = Linked(run).isReplaying();
    // A replay earns nothing, and this zero also keeps the bonus button hidden in CountDone.
    iGoldPlus = replayed ? 0 : GoldOfRun(iScore, iStar);
    const GoldWinDown* rain = GoldWinDown::TryGet();
    iGoldRain = rain && !replayed ? rain->iGoldTaped : 0;
    if (const InfoDataLevel* level = DataManager::FindLevel(idLevel))
        SetText(txtNameSong, level->nameLevel);

    // Stored first: the presentation counts the top bar up to what the store holds. A replay
    // stores nothing: the top bar stays as it is.
    if (replayed) {
        goldShownBefore_ = DataManager::Get().GetGold();
        starShownBefore_ = DataManager::Get().GetStar();
    } else {
        StoreRunOutcome(iScore, iStar);
    }
    StartRoutine("StarAndScore",
                 StarAndScore(iScore, iStar, static_cast<float>(iScore) / kScorePerSecond));
    DataManager& data = DataManager::Get();
    SetText(txtHightScore, "Highest Score | " + std::to_string(data.GetLevel_HightScore(idLevel)));
    if (DataTop) DataTop->ShowTotals(goldShownBefore_, starShownBefore_);
    const bool finished = iStar >= 3;
    const std::int32_t laps = Linked(run).LapsWon();
    // The order of the tests matters: a replay outranks endless laps, and laps outrank the star
    // result. The colour below looks at the stars alone, so two stars get colorStopped even in a
    // replay.
    SetText(txtOutcome, replayed ? std::string("Your best run, played back")
                        : laps > 0
                            ? "Endless: " + std::to_string(laps) + (laps == 1 ? " lap" : " laps")
                        : finished ? "Song complete!"
                                   : "Song not finished");
    if (txtOutcome) txtOutcome->SetColor(finished ? colorWin : colorStopped);

    timing.Show(Linked(run).Offsets());
    // Comes after StoreRunOutcome and the outcome line, because both read the laps from the run.
    Linked(run).ResetDataGamePlay();
    if (ListLevel) {
        if (!isLoadingle) {
            // The menu's resting height is noted on the first opening only. MenuIn later moves the
            // menu to 0, and a later reading could take that as the rest position.
            if (MenuEG) yPosMenuOld = MenuEG->transform().anchoredPosition().y;
            isLoadingle = true;
            ListLevel->LoadDataEG();
        } else {
            ListLevel->ReloadData();
        }
    }
    if (onShown) onShown(idLevel, iScore, iStar);
    // After onShown, which keeps this run: it may be the song's best now.
    SetActive(ButtonWatch, hasBestRun && hasBestRun(idLevel));
}

void SceneEndGame::StoreRunOutcome(std::int32_t iScore, std::int32_t iStar) {
    DataManager& data = DataManager::Get();
    // The old best must be read before SaveRun receives the new stars. With a best of 1, a run of
    // 3 gains 2; with a best of 3, a run of 1 gains 0, not -2.
    const std::int64_t starGain = std::max<std::int64_t>(
        0, static_cast<std::int64_t>(iStar) - data.GetLevel_BestStar(idLevel));
    data.SaveRun(idLevel, iStar, iScore, iGoldPlus, Linked(run).LapsWon());  // one transaction
    // What the top bar showed before this run: the count-up brings it to the store's totals.
    goldShownBefore_ =
        ClampToInt32(static_cast<std::int64_t>(data.GetGold()) - iGoldPlus - iGoldRain);
    starShownBefore_ = ClampToInt32(data.GetStar() - starGain);
}

platform::Routine SceneEndGame::StarAndScore(std::int32_t iScore, std::int32_t iStar,
                                             float countTime) {
    // Negative counts become 0 before the cast, which would otherwise turn them into a huge
    // number; the list size is the upper limit.
    const auto stars =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(iStar, 0)), lstStarOn.size());
    for (std::size_t i = 0; i < stars; ++i) {
        LandStar(i);
        co_await platform::WaitSeconds{kStarStep};
    }
    SfxManager::Get().SFX_CountScore(countTime);
    // Without a score label there is no counter to wait for, so the next step is called directly
    // and the menu still arrives.
    if (!txtScore_EG) {
        CountDone();
        co_return;
    }
    platform::Label* label = txtScore_EG;
    world()
        .system<platform::Tweens>()
        .Counter(label->gameObject(), 0, iScore, countTime,
                 [label](int v) { label->SetText(std::to_string(v)); })
        .SetEase(platform::Ease::Linear)
        .OnComplete([this] { CountDone(); });
}

void SceneEndGame::LandStar(std::size_t i) {
    platform::Image* star = lstStarOn[i];
    if (!star) return;
    auto& tweens = world().system<platform::Tweens>();
    platform::GameObject& obj = star->gameObject();
    tweens.Kill(obj);
    if (ReducedMotion()) {
        // The star simply appears, with its sound, when it would have landed: no shake, no punch.
        star->SetAlpha(0);
        // Zero duration after a delay of kTimeStar: the star and its sound come at the same moment
        // as in the animated version.
        tweens.To(obj, platform::graphic_channel::Alpha(*star), 1.f, 0.f)
            .SetDelay(kTimeStar)
            .OnComplete([i, star] {
                star->transform().SetLocalScale(1.f);
                SfxManager::Get().SFX_StarEG(static_cast<int>(i));
            });
        return;
    }
    tweens.To(obj, platform::graphic_channel::Alpha(*star), 1.f, kTimeStar)
        .From(0.f)
        .SetEase(platform::Ease::Linear);
    // Runs as long as the fade above, but only this tween carries the completion, so the sound and
    // shake happen once per star.
    tweens.Scale(obj, 1.f, kTimeStar)
        .From(kStarFromScale)
        .SetEase(platform::Ease::Linear)
        .OnComplete([this, i, &obj] {
            SfxManager::Get().SFX_StarEG(static_cast<int>(i));
            auto& tw = world().system<platform::Tweens>();
            // Each shake starts from the rest position, never from where the last one is.
            if (ShakeBody) {
                // Stars can land while the last shake still runs; without returning to rest first,
                // the body could drift away from its place.
                tw.Kill(ShakeBody->gameObject());
                ShakeBody->SetLocalPosition(shakeRest_);
                tw.ShakePosition(ShakeBody->gameObject(), kTimeShake, kShakeStrength, kShakeVibrato,
                                 kShakeRandomness, false, true);
            }
            tw.PunchScale(obj, {kPunch, kPunch, kPunch}, kTimePunch, kPunchVibrato, 1.f);
        });
}

// Everything this screen paid, and where it came from when that is more than the run.
void SceneEndGame::ShowCoinsWon() {
    std::int32_t total = iGoldPlus;
    std::string from = std::to_string(iGoldPlus) + " for the run";
    if (iGoldRain > 0) {
        total = SaturatingAdd(total, iGoldRain);
        from += " + " + std::to_string(iGoldRain) + " from the gold rain";
    }
    if (isX2Taken_) {
        total = SaturatingAdd(total, X2Bonus());
        from += " + " + std::to_string(X2Bonus()) + " bonus";
    }
    SetText(txtGoldPlus, CoinText(total));
    // The breakdown appears only when something was added to the run's gold. 42 with 10 from the
    // rain shows 52 and "42 for the run + 10 from the gold rain"; 42 alone leaves the line empty.
    SetText(txtGoldFrom, total != iGoldPlus ? from : std::string());
}

void SceneEndGame::CountDone() {
    SfxManager::Get().SFX_GoldUp();
    ShowCoinsWon();
    if (iGoldPlus >= 1) {
        SetText(txtX2, "Double: +" + std::to_string(X2Bonus()) + " coins");
        SetActive(ButtonX2Ads, true);
    }
    if (DataTop) {
        const DataManager& data = DataManager::Get();
        // Stars jump to their new total at once, while the gold starts from the old balance and
        // counts up to the stored one.
        DataTop->ShowTotals(goldShownBefore_, data.GetStar());
        DataTop->CountGold(goldShownBefore_, data.GetGold());
    }
    MenuIn();
}

void SceneEndGame::MenuIn() {
    // Without a menu there is no slide to wait for, so the steps of the completion below run
    // immediately.
    if (!MenuEG) {
        SetActive(PanelActive, false);
        isReady_ = true;
        if (onReady) onReady();
        return;
    }
    world()
        .system<platform::Tweens>()
        .AnchorPosY(*MenuEG, 0.f, kTimeMenu)
        .SetDelay(kMenuDelay)
        .SetEase(platform::Ease::Linear)
        .OnComplete([this] {
            SetActive(PanelActive, false);
            // Set before onReady, so that a callback asking whether the screen is ready gets the
            // new state.
            isReady_ = true;
            if (onReady) onReady();
        });
}

void SceneEndGame::ButtonX2Reward() {
    SfxManager::Get().SFX_Click();
    // This only asks for the advert; the total and the button change in AdsDone_x2Reward.
    if (AdsManager* ads = AdsManager::TryGet()) ads->ShowAd_x2EndGame();
}

// Once per results screen: the button goes, and a second grant pays nothing.
void SceneEndGame::AdsDone_x2Reward() {
    if (isX2Taken_) return;
    // Must be set before ShowCoinsWon, which adds the bonus to the total only when this flag is
    // on.
    isX2Taken_ = true;
    SetActive(ButtonX2Ads, false);
    // The bonus then goes down exactly one path: to the reward display if there is one, otherwise
    // straight to DataManager.
    ShowCoinsWon();
    if (GoldRewardz)
        GoldRewardz->ShowReward(X2Bonus());
    else
        DataManager::Get().DoCountGold(X2Bonus());
}

void SceneEndGame::Home_Click() {
    SfxManager::Get().SFX_Click();
    Loader::Get().EndGame_BackMenu();
}

void SceneEndGame::Replay_Click() {
    SfxManager::Get().SFX_Play();
    // The loader restarts the run once the screen is covered and this panel closed.
    Loader::Get().RestartGame();
}

void SceneEndGame::Watch_Click() {
    SfxManager::Get().SFX_Play();
    if (onWatchBest) onWatchBest(idLevel);
}

void SceneEndGame::StopPresentation() {
    // The routine stops first, so it cannot land another star after the tweens are killed.
    StopRoutine("StarAndScore");
    SfxManager::Get().StopCountScore();
    auto& tweens = world().system<platform::Tweens>();
    for (platform::Image* star : lstStarOn)
        if (star) {
            tweens.Kill(star->gameObject());
            // A star stopped in mid-tween would keep an odd scale; the same goes for the body's
            // position below.
            star->transform().SetLocalScale(1);
        }
    if (txtScore_EG) tweens.Kill(txtScore_EG->gameObject());
    if (MenuEG) tweens.Kill(*MenuEG);
    if (ShakeBody) {
        // The rest position is captured once, and ShowEndGame calls this before any star lands, so
        // no shake has moved the body yet.
        if (!hasShakeRest_) {
            shakeRest_ = ShakeBody->localPosition();
            hasShakeRest_ = true;
        }
        tweens.Kill(ShakeBody->gameObject());
        ShakeBody->SetLocalPosition(shakeRest_);
    }
}

void SceneEndGame::ResetEndGame() {
    StopPresentation();
    isReady_ = false;
    SetText(txtScore_EG, "0");
    SetText(txtGoldPlus, "0");
    SetActive(ButtonX2Ads, false);
    // ShowEndGame does not hide stars itself. Without this, a one-star result after a three-star
    // one would still show three.
    for (platform::Image* star : lstStarOn)
        if (star) star->SetAlpha(0);
    SetActive(PanelActive, true);
    // Until the first opening has set isLoadingle, yPosMenuOld holds no measured height, so the
    // menu is left where it is.
    if (MenuEG && isLoadingle) MenuEG->transform().SetAnchoredY(yPosMenuOld);
    gameObject().SetActive(false);
}

}  // namespace keyrain
