// Random presses anywhere, with the app now and then leaving and regaining
// focus, for thousands of frames in each fill mode of the network: no screen
// is left stuck (from wherever the presses leave it, a player can still get
// back to the menu) and the player's data stays in range.
#include <gtest/gtest.h>

#include <string>

#include "ads/ads_fixture.h"
#include "data/data_manager.h"
#include "menu/popup_ads_gold.h"
#include "menu/show_popup.h"
#include "platform/core/random.h"
#include "shell/message_box.h"

namespace keyrain {
namespace {

using platform::AdFill;
using testing::AdsGame;
using testing::Fill;

// One step a player would take to get back to the menu; false once there.
bool StepTowardsTheMenu(AdsGame& a, int step) {
    if (a.screen()) {
        if (a.Shown("Adverts/Screen/Close")) a.Press("Adverts/Screen/Close");
        return true;  // a rewarded advert runs to its end first
    }
    if (a.Shown("Adverts/ConnectFail")) {
        a.Press("Adverts/ConnectFail/Card/Ok");
        return true;
    }
    if (MessageBox::Get().isShown()) {
        MessageBox::Get().Close_Click();
        return true;
    }
    if (a.Shown("PopupAdsGold")) {
        a.Press("PopupAdsGold/Card/NoThanks");
        return true;
    }
    if (a.Shown("PopupRate")) {
        a.Press("PopupRate/Card/Later");
        return true;
    }
    if (a.ResultsShown()) {
        SceneEndGame::Get().Home_Click();
        return true;
    }
    if (a.OfferOpen()) {
        if (a.g.scene.continues->rectNothank->gameObject().activeInHierarchy()) a.PressDecline();
        return true;
    }
    if (a.g.scene.gameplay->activeInHierarchy() && !a.g.scene.loader->isBusy()) {
        // A run waiting for its start button is started, a continued one for a
        // press on a tile (searched lane by lane); a running one ends with a miss.
        if (ThemeManager* theme = GamePlayManager::Get().Theming;
            theme && theme->ButtonStart->activeInHierarchy())
            a.g.Tap(theme->ButtonStart->transform().position().xy(), 77);
        else if (!SpawnNode::Get().isRunNotes)
            a.g.Tap({-270.f + 180.f * static_cast<float>(step % 4),
                     -560.f + 120.f * static_cast<float>(step / 4 % 8)},
                    78);
        return true;
    }
    return !a.AtMenu();
}

TEST(AdsMonkey, RandomPressesInEveryFillModeNeverLeaveAScreenStuck) {
    struct Case {
        const char* what;
        platform::AdNetworkSettings settings;
    };
    platform::AdNetworkSettings flaky = Fill(AdFill::Flaky);
    flaky.seed = 99;
    const Case cases[] = {
        {"always", Fill(AdFill::Always)},
        {"never", Fill(AdFill::Never)},
        {"flaky", flaky},
        {"slow", Fill(AdFill::Slow)},
        {"stalled", Fill(AdFill::Stalled)},
        {"every show fails", Fill(AdFill::Always, true)},
    };
    for (const Case& c : cases) {
        AdsGame a(c.settings, /*songs=*/5, /*tiles=*/12);
        DataManager::Get().SetGold(500);  // enough to buy a song now and then
        platform::Random random(7);
        constexpr int kFrames = 3000;
        for (int frame = 0; frame < kFrames;) {
            const int wait = random.Range(1, 12);
            a.g.tw.Frames(wait);
            frame += wait;
            if (random.Range(0, 200) == 0) {
                a.ads.OnApplicationFocus(false);
                a.ads.OnApplicationFocus(true);
            }
            a.g.Tap({random.Range(-360.f, 360.f), random.Range(-640.f, 640.f)}, random.Range(1, 5));
            frame += 2;
        }
        bool stuck = true;
        for (int step = 0; step < 2000 && stuck; ++step) {
            stuck = StepTowardsTheMenu(a, step);
            a.g.tw.Frames(3);
        }
        EXPECT_FALSE(stuck) << c.what << ": the menu cannot be reached; screen " << a.screen().ad
                            << " format " << int(a.screen().format) << " results "
                            << a.ResultsShown() << " offer " << a.OfferOpen() << " field "
                            << a.g.scene.gameplay->activeInHierarchy() << " loader "
                            << a.g.scene.loader->isBusy() << " menu " << a.AtMenu() << " run "
                            << SpawnNode::Get().isRunNotes;
        EXPECT_FALSE(a.screen()) << c.what;
        EXPECT_FALSE(a.ads.isRewardDone || a.ads.isInterDone)
            << c.what << ": nothing left to grant";

        DataManager& data = DataManager::Get();
        EXPECT_GE(data.GetGold(), 0) << c.what;
        for (std::int32_t song = 0; song < 5; ++song) {
            EXPECT_GE(data.GetLevel_BestStar(song), 0) << c.what << " song " << song;
            EXPECT_LE(data.GetLevel_BestStar(song), 3) << c.what << " song " << song;
            EXPECT_GE(data.GetLevel_HightScore(song), 0) << c.what << " song " << song;
            const std::int32_t unlocked = data.GetLevel(song);
            EXPECT_TRUE(unlocked == 0 || unlocked == 1) << c.what << " song " << song;
        }
    }
}

}  // namespace
}  // namespace keyrain
