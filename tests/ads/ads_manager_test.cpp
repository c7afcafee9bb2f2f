// The ad manager driven through the whole game on the fixed-step clock, in
// each fill mode of the simulated network: start-up, the banner's moments,
// rewarded and interstitial adverts with their consequences, the app-open
// advert on returns to the app, and late or repeated events.
#include <gtest/gtest.h>

#include <string>

#include "ads/ads_fixture.h"
#include "data/data_manager.h"
#include "menu/info_level.h"
#include "menu/list_level_v2.h"
#include "menu/popup_ads_gold.h"
#include "menu/show_popup.h"
#include "platform/input/list_view.h"
#include "platform/input/ui_input.h"
#include "platform/render/label.h"

namespace keyrain {
namespace {

using platform::AdEvent;
using platform::AdEventKind;
using platform::AdFill;
using platform::AdFormat;
using testing::AdsGame;
using testing::Fill;

// Plays start-up once per fill mode, each in a fresh game, and checks that the menu comes in time,
// that the bar made the same steps and that each format was asked for the expected number of
// times.
TEST(AdsStartUp, EveryFillModeReachesTheMenuWithTheBarsThreeAdvertSteps) {
    struct Case {
        const char* what;
        platform::AdNetworkSettings settings;
        int appOpenShows;      // over the start-up screen: 1 yes, 0 no, -1 either
        int loads[4];          // app-open, banner, interstitial, rewarded; -1: any
        double withinSeconds;  // simulated time to reach the menu
    };
    // Loads are counted without the one that follows a dismissed app-open advert. The "always" row
    // therefore expects 1 + 1 = 2 for that format. In the last row nothing reaches the screen, so
    // its 2 stands in the table itself.
    const Case cases[] = {
        {"always", Fill(AdFill::Always), 1, {1, 1, 1, 1}, 6},
        {"never: five attempts each", Fill(AdFill::Never), 0, {5, 5, 5, 5}, 10},
        {"slow", Fill(AdFill::Slow), 1, {1, 1, 1, 1}, 16},
        {"flaky", Fill(AdFill::Flaky), -1, {-1, -1, -1, -1}, 8},
        {"stalled: a bounded wait", Fill(AdFill::Stalled), 0, {1, 1, 0, 0}, 20},
        {"every show fails", Fill(AdFill::Always, true), 0, {2, 1, 1, 1}, 6},
    };
    for (const Case& c : cases) {
        AdsGame a(c.settings);
        bool appOpenShown = false, overStartUp = false;
        int highest = 0;
        ASSERT_TRUE(a.g.RunUntil(
            [&] {
                // The start-up screen destroys itself at the end, so its total is copied on each
                // check and the last value seen is kept.
                if (LOADOPEN* open = LOADOPEN::TryGet()) highest = open->TotalPercent;
                if (a.screen() && a.screen().format == AdFormat::AppOpen) {
                    appOpenShown = true;
                    overStartUp = overStartUp || LOADOPEN::TryGet() != nullptr;
                    // The condition also acts: it closes the advert as soon as the button is
                    // there, and that dismissal causes the extra app-open load counted below.
                    if (a.Shown("Adverts/Screen/Close")) a.Press("Adverts/Screen/Close");
                }
                return a.AtMenu();
            },
            c.withinSeconds))
            << c.what;
        if (c.appOpenShows >= 0) {
            EXPECT_EQ(appOpenShown, c.appOpenShows == 1) << c.what;
        }
        // If an app-open advert was seen at all, it was seen while the start-up screen still
        // existed.
        EXPECT_EQ(overStartUp, appOpenShown) << c.what;
        // The closing stretch to a full bar is not added to the total, so 60 is the end value. It
        // must also hold for the stalled network, where start-up makes up the owed steps itself.
        EXPECT_EQ(highest, 60) << c.what << ": 10, three advert steps, 50, 60";
        EXPECT_TRUE(a.ads.isLoadDone) << c.what;
        EXPECT_FALSE(a.ads.isFirts) << c.what << ": first-launch mode ended";
        const AdFormat formats[] = {AdFormat::AppOpen, AdFormat::Banner, AdFormat::Interstitial,
                                    AdFormat::Rewarded};
        for (int f = 0; f < 4; ++f) {
            // The flaky mode has no fixed count, only bounds: at least one load for app-open and
            // banner, possibly none for the other two, and at most one more than the five attempts
            // of the "never" row.
            if (c.loads[f] < 0) {
                EXPECT_GE(a.Loads(formats[f]), f < 2 ? 1 : 0) << c.what;
                EXPECT_LE(a.Loads(formats[f]), 6) << c.what;
                continue;
            }
            // The app-open advert is asked for again once one has been dismissed.
            const int extra = f == 0 && appOpenShown ? 1 : 0;
            EXPECT_EQ(a.Loads(formats[f]), c.loads[f] + extra)
                << c.what << ": " << platform::AdFormatName(formats[f]);
        }
    }
}

// An advert that comes too late for start-up is stored, not shown, and the next return to the app
// uses it.
TEST(AdsStartUp, AnAppOpenAdvertArrivingAfterFirstLaunchWaitsForTheNextReturn) {
    platform::AdNetworkSettings settings = Fill(AdFill::Always);
    settings.latency = 6;  // past the five-second wait
    AdsGame a(settings);
    // Eight seconds leave room for the six of latency. A non-zero appOpenAd means that an advert
    // is stored.
    ASSERT_TRUE(a.g.RunUntil([&] { return a.ads.appOpenAd != 0; }, 8));
    EXPECT_FALSE(a.ads.isFirts);
    EXPECT_FALSE(a.screen()) << "not shown when it arrives";
    a.ads.OnApplicationFocus(false);
    // Losing and regaining focus stands for leaving the app and coming back.
    a.ads.OnApplicationFocus(true);
    a.g.tw.Frame();
    ASSERT_TRUE(a.screen());
    EXPECT_EQ(a.screen().format, AdFormat::AppOpen);
}

TEST(AdsBanner, ShowsWithTheCoinsPopupInsideTheSafeAreaAndHidesWhenItCloses) {
    AdsGame a(Fill(AdFill::Always));
    a.StartUp();
    platform::GameObject* banner = a.Find("Adverts/Banner");
    EXPECT_FALSE(banner->activeSelf());
    // A fresh game holds no coins, so this price cannot be met.
    DataManager::Get().isCheckGold(1000000);  // short: the free-coins popup opens
    a.g.tw.Frame();
    EXPECT_TRUE(a.ads.isBannerShown());
    EXPECT_TRUE(banner->activeSelf());
    const float home = banner->transform().localPosition().y;
    EXPECT_FLOAT_EQ(home, -640) << "on the bottom edge";
    // A home bar covering the bottom 60 pixels of a 720 x 1280 screen lifts it by 60 units.
    a.g.services.device->SetSafeArea({0, 0, 720, 1220});
    a.g.tw.Frame();
    // The bottom edge at -640 plus the 60 units of inset gives -580.
    EXPECT_FLOAT_EQ(banner->transform().localPosition().y, -580);
    a.g.tw.Run(0.2);
    a.Press("PopupAdsGold/Card/NoThanks");
    a.g.tw.Frame();
    // The manager's flag and the object's own state are checked apart, since one could change
    // without the other.
    EXPECT_FALSE(a.ads.isBannerShown());
    EXPECT_FALSE(banner->activeSelf());
}

// Follows one rewarded advert from the continue offer to its close: the reward comes when the
// countdown ends, not when the advert is closed.
TEST(AdsRewarded, AContinueRunsTheCountdownPaysAtItsEndAndTheRunGoesOn) {
    AdsGame a(Fill(AdFill::Always));
    a.StartUp();
    a.StartRun();
    a.MissToOffer();
    // Counted once the offer is open, so the comparison at the end sees only the load made after
    // this advert.
    const int rewardedLoads = a.Loads(AdFormat::Rewarded);
    a.PressContinue();
    ASSERT_TRUE(a.screen());
    EXPECT_EQ(a.screen().format, AdFormat::Rewarded);
    EXPECT_TRUE(a.Shown("Adverts/Screen"));
    EXPECT_FALSE(a.Shown("Adverts/Screen/Close")) << "no close before the countdown ends";
    auto* countdown = a.Find("Adverts/Screen/Card/Countdown")->GetComponent<platform::Label>();
    EXPECT_EQ(countdown->text(), "Reward in 5");

    // A press where the decline button lies beneath reaches nothing, and asking
    // again under the advert (as a key could) leaves the one up and its reward alone.
    a.PressDecline();
    EXPECT_TRUE(a.OfferOpen());
    EXPECT_FALSE(a.ResultsShown());
    const platform::AdId shown = a.screen().ad;
    a.ads.ShowAd_CoinTop();
    a.g.tw.Frame();
    EXPECT_EQ(a.ads.rewardedAd, shown);
    // Had the second request overwritten idReward, the end of this advert would pay for something
    // other than the continue.
    EXPECT_EQ(a.ads.idReward, 4);
    EXPECT_FALSE(a.Shown("Adverts/ConnectFail"));

    a.g.tw.Run(2);
    EXPECT_EQ(countdown->text(), "Reward in 3");
    EXPECT_TRUE(a.OfferOpen()) << "no reward before the end";
    // Five seconds less the two just run leave about three; 3.5 gives a small margin.
    ASSERT_TRUE(a.g.RunUntil([&] { return !a.OfferOpen(); }, 3.5));
    EXPECT_TRUE(a.screen()) << "granted while the advert is still up";
    EXPECT_TRUE(a.Shown("Adverts/Screen/Close"));
    EXPECT_EQ(countdown->text(), "Reward earned!");
    a.CloseAdvert();
    EXPECT_FALSE(a.screen());
    EXPECT_FALSE(a.Shown("Adverts/Screen"));
    a.g.tw.Run(0.1);  // the column moves back
    EXPECT_TRUE(PlayManager::isActiveTouch) << "the run goes on at the next press";
    EXPECT_FALSE(a.ResultsShown());
    EXPECT_EQ(a.Loads(AdFormat::Rewarded), rewardedLoads + 1) << "the next one loads";
}

TEST(AdsRewarded, NoneReadyShowsTheNoticeAndStartsOneLoadNotTwo) {
    AdsGame a(Fill(AdFill::Never));
    a.StartUp();
    // Start-up has already used its five attempts in this mode, so the test counts on from there.
    const int before = a.Loads(AdFormat::Rewarded);
    a.ads.ShowAd_CoinTop();
    a.g.tw.Frame();
    EXPECT_TRUE(a.Shown("Adverts/ConnectFail"));
    EXPECT_EQ(a.Loads(AdFormat::Rewarded), before + 1);
    a.Press("Adverts/ConnectFail/Card/Ok");
    EXPECT_FALSE(a.Shown("Adverts/ConnectFail"));
    // The notice shows again, but the load already running serves this request too.
    a.ads.ShowAd_CoinTop();  // the load is still outstanding
    a.g.tw.Frame();
    EXPECT_TRUE(a.Shown("Adverts/ConnectFail"));
    EXPECT_EQ(a.Loads(AdFormat::Rewarded), before + 1);
    EXPECT_FALSE(a.ads.isRewardDone);
    EXPECT_EQ(DataManager::Get().GetGold(), 0) << "no reward";
    // The load is retried to five attempts and given up.
    a.g.tw.Run(2);
    // The first request's load is one of these five: with 5 loads from start-up the count goes to
    // 6 at the press and ends at 10.
    EXPECT_EQ(a.Loads(AdFormat::Rewarded), before + 5);
    // A flag left set would look like a load still outstanding.
    EXPECT_FALSE(a.ads.isRequesting_Reward);
}

TEST(AdsRewarded, OnlyTheCurrentAdvertsEventsCount) {
    AdsGame a(Fill(AdFill::Always));
    a.StartUp();
    // Were this id 0, the "no advert" case below would be the same as the current advert's.
    ASSERT_NE(a.ads.rewardedAd, 0u);
    struct Case {
        const char* what;
        platform::AdId ad;
        int coins;
    };
    const Case cases[] = {
        {"an old advert's late reward", a.ads.rewardedAd + 1000, 0},
        {"no advert", 0, 0},
        {"the current advert's reward", a.ads.rewardedAd, 100},
    };
    for (const Case& c : cases) {
        const int gold = DataManager::Get().GetGold();
        // Set again for each case, so that a reward is waiting to be paid and a wrongly accepted
        // event would show in the coins.
        a.ads.idReward = 2;
        AdEvent earned{AdEventKind::Earned, AdFormat::Rewarded, c.ad, 1};
        // Posted straight into the service's queue, so no advert has to be on screen and the id
        // can be chosen freely.
        a.g.world().system<platform::AdService>().queue().Post(earned);
        a.g.tw.Run(2);  // the coins fly in
        // Compares the change in coins, which keeps the cases independent of each other.
        EXPECT_EQ(DataManager::Get().GetGold() - gold, c.coins) << c.what;
    }
}

TEST(AdsRewarded, ARunThatEndedMeanwhileIsNotContinued) {
    AdsGame a(Fill(AdFill::Always));
    a.StartUp();
    a.StartRun();
    a.MissToOffer();
    a.PressContinue();
    ASSERT_TRUE(a.screen());
    // The run ends under the advert (as a decline would).
    SceneContinues::Get().ButtonClose_Click();
    ASSERT_TRUE(a.g.RunUntil([&] { return a.ResultsShown(); }, 1));
    // Longer than the five-second countdown, so the reward does arrive after the run has ended.
    a.g.tw.Run(5.5);
    // Shows that the reward was really earned; without this the checks below would also pass if
    // nothing had happened.
    EXPECT_TRUE(a.screen().earned);
    EXPECT_TRUE(a.ResultsShown());
    EXPECT_FALSE(a.OfferOpen());
    EXPECT_FALSE(PlayManager::isActiveTouch) << "the run was not continued";
}

// Changes the song's state while the advert is up, then checks two results separately: the song
// ends up unlocked in every case, but it starts only if nothing else happened meanwhile.
TEST(AdsRewarded, ASongUnlockedMeanwhileIsNotUnlockedOrStartedAgain) {
    enum class Meanwhile { Nothing, Unlocked, RowGone };
    struct Case {
        const char* what;
        Meanwhile meanwhile;
        bool starts;  // the song starts: only from the row that asked, for the advert that unlocked
                      // it
    };
    const Case cases[] = {
        {"nothing", Meanwhile::Nothing, true},
        {"unlocked meanwhile", Meanwhile::Unlocked, false},
        {"the row went: unlocked all the same", Meanwhile::RowGone, false},
    };
    for (const Case& c : cases) {
        // Five songs, so that a row for level 3 exists.
        AdsGame a(Fill(AdFill::Always), /*songs=*/5);
        a.StartUp();
        ListLevelV2& list = ListLevelV2::Get();
        InfoLevel* row = nullptr;
        // Stops at the first row whose level is 3; positions without a holder are passed over.
        for (int i = 0; i < list.Data.count() && !row; ++i)
            if (auto* h = static_cast<MyListItemViewsHolder*>(list.view()->FindHolder(i));
                h && h->infoLevel->idLevel == 3)
                row = h->infoLevel;
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(row->ButtonAds->activeInHierarchy());
        row->ButtonAds->GetComponent<platform::Button>()->Click();
        a.g.tw.Frame();
        ASSERT_TRUE(a.screen());
        // Unlocks the song by another way before the reward arrives.
        if (c.meanwhile == Meanwhile::Unlocked) DataManager::Get().SetLevel(3);
        if (c.meanwhile == Meanwhile::RowGone) list.view()->SetAdapter(nullptr);  // drops the rows
        // Just past the five seconds, so a song that starts is still in its move when the loader
        // is checked.
        a.g.tw.Run(5.2);
        EXPECT_TRUE(a.screen().earned) << c.what;
        EXPECT_EQ(DataManager::Get().GetLevel(3), 1) << c.what;
        // LoadToPlay shows the loader's root at once, so a busy loader is the sign that the song
        // was started.
        EXPECT_EQ(a.g.scene.loader->isBusy(), c.starts) << c.what;
    }
}

TEST(AdsInterstitial, DeclinesAlternateAndOneFailingToShowStillReachesTheResults) {
    struct Case {
        const char* what;
        bool failShow;
    };
    for (const Case c : {Case{"shown", false}, Case{"fails to show", true}}) {
        AdsGame a(Fill(AdFill::Always, c.failShow));
        a.StartUp();
        // Three rounds show the alternation: declines 1 and 3 bring an advert, decline 2 does not.
        for (int decline = 1; decline <= 3; ++decline) {
            const std::string what = std::string(c.what) + ", decline " + std::to_string(decline);
            a.StartRun();
            a.MissToOffer();
            const int loads = a.Loads(AdFormat::Interstitial);
            a.PressDecline();
            const bool withAdvert = decline % 2 == 1;  // the first, the third, ...
            if (withAdvert && !c.failShow) {
                a.g.tw.Frame();
                ASSERT_TRUE(a.screen()) << what;
                EXPECT_EQ(a.screen().format, AdFormat::Interstitial) << what;
                EXPECT_TRUE(a.Shown("Adverts/Screen/Close")) << what << ": closable at once";
                // A second of waiting shows that the results are held back by the advert and are
                // not merely slow.
                a.g.tw.Run(1);
                EXPECT_FALSE(a.ResultsShown()) << what << ": after the advert";
                a.CloseAdvert();
            }
            // When the show fails there is nothing to close, and the results must still come
            // within a second.
            ASSERT_TRUE(a.g.RunUntil([&] { return a.ResultsShown(); }, 1)) << what;
            a.g.tw.Frame();
            EXPECT_FALSE(a.screen()) << what;
            // Holds for a failed show too: the advert is used up either way and one replacement is
            // loaded.
            EXPECT_EQ(a.Loads(AdFormat::Interstitial), loads + (withAdvert ? 1 : 0))
                << what << ": exactly one new load after one was shown";
            a.g.tw.Run(0.5);
            SceneEndGame::Get().Home_Click();
            // The next round begins with LoadToPlay, which ignores a call while the loader is
            // busy, so the return has to be complete first.
            ASSERT_TRUE(a.g.RunUntil([&] { return a.AtMenu(); }, 3)) << what;
            a.g.scene.ratePrompt->Hide();  // the rate prompt may greet the return
        }
    }
}

TEST(AdsAppOpen, AReturnShowsOneUnlessAnAdvertJustDisarmedItOrARunIsOn) {
    AdsGame a(Fill(AdFill::Always));
    a.StartUp();
    // Leaves and re-enters the app, runs one frame and tells whether an app-open advert is on
    // screen.
    auto returnToApp = [&] {
        a.ads.OnApplicationFocus(false);
        a.ads.OnApplicationFocus(true);
        a.g.tw.Frame();
        return a.screen() && a.screen().format == AdFormat::AppOpen;
    };
    // Waits for a stored advert, so that a return showing nothing can only mean that it was held
    // back.
    ASSERT_TRUE(a.g.RunUntil([&] { return a.ads.appOpenAd != 0; }, 1));
    EXPECT_TRUE(returnToApp()) << "armed";
    a.CloseAdvert();
    ASSERT_TRUE(a.g.RunUntil([&] { return a.ads.appOpenAd != 0; }, 1));

    a.ads.ShowAd_CoinTop();  // a rewarded advert disarms
    a.g.tw.Frame();
    ASSERT_TRUE(a.screen());
    a.g.tw.Run(5.2);
    a.CloseAdvert();
    // This return uses up the disarming, which is why the very next one shows an advert again.
    EXPECT_FALSE(returnToApp()) << "right after a rewarded advert";
    EXPECT_TRUE(returnToApp()) << "the next return";
    a.CloseAdvert();

    a.StartRun();
    // An advert is stored again before the check, so the run itself is what keeps it off the
    // screen.
    ASSERT_TRUE(a.g.RunUntil([&] { return a.ads.appOpenAd != 0; }, 1));
    EXPECT_FALSE(returnToApp()) << "never during a run";
    EXPECT_TRUE(SpawnNode::Get().isRunNotes);
}

// A return to the app while an app-open advert shows wants one and finds none stored: the
// next loads while the first is on screen. The first one's close is still its own, and
// every later return shows an advert again.
TEST(AdsAppOpen, TheNextLoadingWhileOneShowsNeverTakesItsPlace) {
    AdsGame a(Fill(AdFill::Always));
    a.StartUp();
    auto returnToApp = [&] {
        a.ads.OnApplicationFocus(false);
        a.ads.OnApplicationFocus(true);
        a.g.tw.Frame();
    };
    auto appOpenShown = [&] { return a.screen() && a.screen().format == AdFormat::AppOpen; };
    ASSERT_TRUE(a.g.RunUntil([&] { return a.ads.appOpenAd != 0; }, 1));
    // Repeated because a close credited to the wrong advert would show up in the following round,
    // as a return with nothing on screen.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        returnToApp();
        ASSERT_TRUE(appOpenShown());
        const platform::AdId first = a.screen().ad;
        const int loads = a.Loads(AdFormat::AppOpen);
        returnToApp();  // the window's focus goes and comes back over the advert
        // With the first advert still up, a non-zero id here belongs to the second.
        ASSERT_TRUE(a.g.RunUntil([&] { return a.ads.appOpenAd != 0; }, 1));
        EXPECT_EQ(a.Loads(AdFormat::AppOpen), loads + 1) << "the next one, loaded meanwhile";
        EXPECT_EQ(a.screen().ad, first) << "still the first on screen";
        a.CloseAdvert();
        ASSERT_TRUE(a.g.RunUntil([&] { return !a.screen(); }, 1));
        EXPECT_FALSE(a.ads.isShowingAppOpenAd) << "its close was heard";
        // The stored advert is the one that the next round shows, so closing the first must not
        // ask for a third.
        EXPECT_EQ(a.Loads(AdFormat::AppOpen), loads + 1) << "the next is stored: none more";
    }
}

// Marks both consequences as due before any frame runs, without showing an advert, and then steps
// frame by frame to see their order.
TEST(AdsUpdate, ARewardAndAnInterstitialDueTogetherComeOneFrameApart) {
    AdsGame a(Fill(AdFill::Always));
    a.StartUp();
    a.StartRun();
    a.ads.idReward = 2;
    a.ads.RewardDone();
    a.ads.idInter = 0;
    a.ads.InterDone();
    // The popup serves as the witness for the reward: handling the reward closes it, so its state
    // tells in which frame that happened.
    PopupAdsGold& popup = *a.g.scene.adsGold;
    popup.Show();
    a.g.tw.Frame();
    EXPECT_FALSE(popup.gameObject().activeSelf()) << "the reward first";
    // The results must still be closed here, which proves that the two were not handled in one
    // frame.
    EXPECT_FALSE(a.ResultsShown());
    a.g.tw.Frame();
    EXPECT_TRUE(a.ResultsShown()) << "the results in the next frame";
}

}  // namespace
}  // namespace keyrain
