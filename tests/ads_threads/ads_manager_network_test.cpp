// The ad manager alone on a simulated network, with no scene: its start-up
// sequence on the fixed-step clock in each fill mode, with the network's
// thread really running (this folder also runs under ThreadSanitizer).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/ads_manager.h"
#include "platform/ads/ad_service.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/app/systems.h"
#include "platform/core/static_state.h"
#include "support/test_world.h"

namespace keyrain {
namespace {

using platform::AdFill;
using platform::AdFormat;

struct ManagerOnNetwork {
    explicit ManagerOnNetwork(const platform::AdNetworkSettings& settings) {
        platform::ResetStaticState();
        platform::CreateSystems(tw.world);
        ads = &tw.world.CreateObject("Ads").AddComponent<AdsManager>();
        platform::AdOptions options;
        options.on = true;
        options.network = settings;
        InstallAdverts(tw.world, options);
        net = static_cast<platform::SimulatedAdNetwork*>(
            &tw.world.system<platform::AdService>().network());
    }
    ~ManagerOnNetwork() { tw.world.Clear(); }

    testing::TestWorld tw;
    AdsManager* ads = nullptr;
    platform::SimulatedAdNetwork* net = nullptr;
};

platform::AdNetworkSettings Settings(AdFill fill) {
    platform::AdNetworkSettings s;
    s.fill = fill;
    s.latency = 0.25;
    return s;
}

TEST(AdsManagerOnNetwork, TheStartUpSequenceInEachFillMode) {
    struct Case {
        AdFill fill;
        // When isLoadOpen_Done and isLoadDone turn true (seconds after LoadData; < 0: never).
        double openDone, allDone;
        int loads[4];  // app-open, banner, interstitial, rewarded
    };
    const Case cases[] = {
        // Loaded and shown at once: first-launch mode ends when it is presented.
        {AdFill::Always, 0.25, 1.0, {1, 1, 1, 1}},
        // Five attempts each, 0.25 s apart, every format in turn.
        {AdFill::Never, 1.25, 5.0, {5, 5, 5, 5}},
        {AdFill::Slow, 2.5, 10.0, {1, 1, 1, 1}},
        // The five-second wait ends first-launch mode; the banner is never answered.
        {AdFill::Stalled, 5.0, -1, {1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        ManagerOnNetwork m(Settings(c.fill));
        m.tw.Frame();
        m.ads->LoadData();
        const double start = m.tw.world.time();
        double openDone = -1, allDone = -1;
        while (m.tw.world.time() - start < 12) {
            m.tw.Frame();
            const double t = m.tw.world.time() - start;
            if (openDone < 0 && m.ads->isLoadOpen_Done) openDone = t;
            if (allDone < 0 && m.ads->isLoadDone) allDone = t;
        }
        const std::string what = "fill " + std::to_string(static_cast<int>(c.fill));
        // Each answer is seen on the first frame at or after it is due, plus one
        // frame for the set-up's own answer.
        EXPECT_NEAR(openDone, c.openDone, 2.5 / 60) << what;
        if (c.allDone < 0) {
            EXPECT_LT(allDone, 0) << what;
        } else {
            EXPECT_NEAR(allDone, c.allDone, 6.0 / 60) << what;
        }
        const AdFormat formats[] = {AdFormat::AppOpen, AdFormat::Banner, AdFormat::Interstitial,
                                    AdFormat::Rewarded};
        for (int f = 0; f < 4; ++f)
            EXPECT_EQ(m.net->loadsOf(formats[f]), c.loads[f])
                << what << ": " << platform::AdFormatName(formats[f]);
        EXPECT_FALSE(m.ads->isFirts) << what;
    }
}

TEST(AdsManagerOnNetwork, ARunWithoutStartUpLoadsEveryFormatAndKeepsTheAppOpenAdvert) {
    ManagerOnNetwork m(Settings(AdFill::Always));
    m.tw.Frame();
    m.ads->LoadWithoutStartUp();
    m.tw.Run(1.2);
    EXPECT_TRUE(m.ads->isLoadDone);
    EXPECT_NE(m.ads->appOpenAd, 0u);
    EXPECT_FALSE(m.net->screen()) << "kept for the next return to the app";
    for (AdFormat f :
         {AdFormat::AppOpen, AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded})
        EXPECT_EQ(m.net->loadsOf(f), 1) << platform::AdFormatName(f);
}

// Rewards 3 (the shop's item) and 5 (the results' coins) go to the target the
// screen bound, and only while it still wants them; with adverts off, on the next update.
TEST(AdsManagerOnNetwork, BoundRewardsPayOnlyWhileTheirTargetWantsThem) {
    struct Case {
        const char* what;
        void (AdsManager::*ask)();
        AdsManager::RewardTarget AdsManager::*target;
        bool wanted;
    };
    const Case cases[] = {
        {"item", &AdsManager::ShowAd_Item, &AdsManager::UnlockItem, true},
        {"item already unlocked", &AdsManager::ShowAd_Item, &AdsManager::UnlockItem, false},
        {"coins x2", &AdsManager::ShowAd_x2EndGame, &AdsManager::AdsDone_x2Reward, true},
        {"results gone", &AdsManager::ShowAd_x2EndGame, &AdsManager::AdsDone_x2Reward, false},
    };
    for (const Case& c : cases) {
        testing::TestWorld tw;
        platform::ResetStaticState();
        platform::CreateSystems(tw.world);
        AdsManager& ads = tw.world.CreateObject("Ads").AddComponent<AdsManager>();
        int grants = 0, other = 0;
        const bool wanted = c.wanted;
        (ads.*c.target).wanted = [wanted] { return wanted; };
        (ads.*c.target).grant = [&grants] { ++grants; };
        // The other bound reward must not be paid for this one.
        AdsManager::RewardTarget& otherTarget =
            c.target == &AdsManager::UnlockItem ? ads.AdsDone_x2Reward : ads.UnlockItem;
        otherTarget.grant = [&other] { ++other; };
        tw.Frame();
        (ads.*c.ask)();
        tw.Frames(3);
        EXPECT_EQ(grants, c.wanted ? 1 : 0) << c.what;
        EXPECT_EQ(other, 0) << c.what;
        tw.world.Clear();
    }
}

TEST(AdsManagerOnNetwork, TestIdentifiersReplaceTheUnitsButNotTheApp) {
    ManagerOnNetwork m(Settings(AdFill::Always));
    const std::string app = m.ads->ID_App_OFC, reward = m.ads->ID_Reward_OFC;
    m.ads->isTestID = true;
    m.ads->LoadData();
    EXPECT_EQ(m.ads->ID_App_OFC, app);
    EXPECT_NE(m.ads->ID_Reward_OFC, reward);
    EXPECT_FALSE(m.ads->ID_RI_OFC.empty());
}

}  // namespace
}  // namespace keyrain
