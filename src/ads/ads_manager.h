// The ad manager: loads one advert of each format at start-up, keeps a banner
// for the screens that show it, shows app-open adverts over start-up and on a
// return to the app, and shows interstitial and rewarded adverts when the game
// asks through the entry points below.
//
// Every network event reaches this manager on the main thread, through the
// ad network's queue (platform/ads/ad_service.h). Handlers only set flags,
// count attempts, start requests and show the no-advert notice; what a
// finished advert leads to is done by Update, one consequence per frame,
// for the target captured when the advert was asked for and checked again
// when it is granted.
//
// With adverts off (isCoding, the default unless the app is started with
// --ads) nothing is shown and every advert counts as completed at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/ads/ad_network.h"
#include "platform/core/behaviour.h"
#include "platform/core/inplace_function.h"

namespace keyrain {

namespace platform {
struct AdOptions;
}

class AdsManager : public platform::Behaviour, public platform::Singleton<AdsManager> {
public:
    using AdId = platform::AdId;

    // --- Settings ---------------------------------------------------------
    bool isCoding = true;  // adverts off
    bool isTestID = false;
    std::string ID_App_OFC = "keyrain-app";
    std::string ID_Open_OFC = "keyrain-open";
    std::string ID_Banner_OFC = "keyrain-banner";
    std::string ID_Inter_OFC = "keyrain-interstitial";
    std::string ID_Reward_OFC = "keyrain-rewarded";
    std::string ID_RI_OFC;
    static constexpr std::int32_t maxRequest = 5;
    // How long first-launch mode waits for an app-open advert: ten looks 0.5 s apart.
    static constexpr int kOpenTimeOutChecks = 10;
    static constexpr float kOpenTimeOutStep = 0.5f;

    // --- Scene references -------------------------------------------------
    platform::GameObject* ConnectFail = nullptr;  // the no-advert notice

    // --- Current adverts (0: none) ------------------------------------------
    AdId appOpenAd = 0, bannerView = 0, interstitialAd = 0, rewardedAd = 0,
         rewardedInterstitialAd = 0;

    // --- Per-format state ---------------------------------------------------
    bool isRequesting_AppOpen = false;
    std::int32_t countRequest_AppOpen = 0;
    bool isLoadOpen_Done = false;
    bool isShowingAppOpenAd = false;
    bool isRequesting_Banner = false;
    std::int32_t countLoad_Banner = 0;
    bool isLoadBanner_Done = false;
    bool isRequesting_Inter = false;
    std::int32_t countLoad_Inter = 0;
    bool isLoadInter_Done = false;
    bool isInterDone = false;
    std::int32_t idInter = 0;
    bool isRequesting_Reward = false;
    std::int32_t countLoad_Reward = 0;
    bool isLoadReward_Done = false;
    bool isRewardDone = false;
    std::int32_t idReward = 0;
    bool isRequesting_RewardInter = false;
    std::int32_t countRequest_RewardInter = 0;
    bool isRewardInterDone = false;

    // --- Manager-wide state -------------------------------------------------
    bool isLoadDone = false;  // the start-up adverts are loaded or given up
    bool isFirts = true;      // first-launch mode
    bool isActiveOpenAds = true;
    static inline bool isAcceptAdOpen = true;

    // --- Operations for the game ----------------------------------------------
    // Network set-up; its completion starts the start-up request sequence.
    void LoadData();
    // Start-up stopped waiting for the adverts (they never answered): the
    // sequence goes on quietly. Returns how many of its three start-up bar
    // steps it had not made, for the start-up screen to make up.
    std::int32_t EndStartUpWait();
    // The same loads for a run that skips start-up, without first-launch mode.
    void LoadWithoutStartUp();
    void Show_Banner();
    void Hide_Banner();
    bool isBannerShown() const;
    // A full-screen advert is up: nothing beneath takes input, keys included.
    bool isAdvertOnScreen() const;
    void ButtonX_Fail();
    // The no-advert notice is up, over whatever asked for the advert.
    bool isNoticeShown() const;
    // The adverts' debug panel (our network's inspector).
    void OpenAdInspector();
    void Show_RewardInter();
    // The app came back to the foreground (focus true) or left it.
    void OnApplicationFocus(bool focus);

    // Rewards 0 and 1: unlock the song a row shows (menu, results screen).
    // The song is taken now: by the reward the row may show another one. The
    // row is held by its object's handle, and `unlock` is called with the song
    // only while that object lives; a row that went leaves the song unlocked.
    using RowUnlock = platform::InplaceFunction<void(std::int32_t song)>;
    void ShowAd_Level(std::int32_t idLevel, const platform::GameObject& row, RowUnlock unlock);
    void ShowAd_Level_EG(std::int32_t idLevel, const platform::GameObject& row, RowUnlock unlock);
    void ShowAd_CoinTop();    // reward 2: the free coins
    void ShowAd_Item();       // reward 3: the shop's item
    void ShowAd_Continues();  // reward 4: continue the run
    void ShowAd_x2EndGame();  // reward 5: the results' coins doubled
    void ShowAd_EndGame();    // the end-of-run interstitial; the results open after it

    // An advert finished: what it leads to is done at the next update. The
    // manager sleeps while nothing is due, so these are the way to set the flags.
    void InterDone() {
        isInterDone = true;
        Wake();
    }
    void RewardDone() {
        isRewardDone = true;
        Wake();
    }

    // What a finished advert leads to on the screens above this manager: a
    // target the screen that asks binds (the shop) or scene/ binds. `wanted`
    // is asked at grant time (the item is still locked, the results still
    // up; none: always), `grant` pays. An unbound target grants nothing.
    struct RewardTarget {
        platform::InplaceFunction<bool()> wanted;
        platform::InplaceFunction<void()> grant;
    };
    RewardTarget AdsCoinTop;        // reward 2: the free-coins popup closes, the coins fly in
    RewardTarget UnlockItem;        // reward 3 (the shop)
    RewardTarget AdsDone_Reward;    // reward 4: the continue offer, while it is still open
    RewardTarget AdsDone_x2Reward;  // reward 5 (the results screen)
    // After the end-of-run interstitial: the results open, once however many
    // closings arrive (`wanted`: they are not up yet).
    RewardTarget ShowEndGame_Scene;
    // A run is on and its results are not up: no app-open advert over it.
    platform::InplaceFunction<bool()> duringRun;

    // The last events, newest last, for the debug panel.
    struct EventNote {
        platform::AdFormat format = platform::AdFormat::Banner;
        platform::AdEventKind kind = platform::AdEventKind::Initialised;
        AdId ad = 0;
        bool ignored = false;  // for an advert that is no longer current
    };
    static constexpr std::size_t kEventNotes = 8;
    const std::array<EventNote, kEventNotes>& lastEvents() const { return notes_; }
    std::size_t eventCount() const { return noteCount_; }
    // Taps outside the overlays, for the debug panel's switch.
    bool debugPanel = false;

protected:
    void Awake() override;
    void Update(float dt) override;
    void OnDestroy() override;

private:
    // What a reward is for, captured when it is asked for.
    struct Pending {
        std::int32_t idLevel = -1;
        platform::ObjectHandle row;
        RowUnlock unlock;
    };
    // How one format's adverts are kept and asked for again (ads_manager.cpp).
    struct FormatRow;
    static const FormatRow& RowOf(platform::AdFormat format);

    platform::AdNetwork& network();
    void OnAdEvent(const platform::AdEvent& e);
    void OnLoadEvent(const FormatRow& row, const platform::AdEvent& e);
    void Note(const platform::AdEvent& e, bool ignored);
    platform::Routine RequestAll();
    void StartUpStep();
    platform::AdRequest CreateAdRequest() const;
    void GetIDADS();

    void Request_OpenAd();
    void Show_OpenAd();
    platform::Routine CheckTimeOutOpen();
    void EndFirstLaunch();
    void AppOpenLoadEnded(const platform::AdEvent& e, bool retrying);
    void OnAppOpenShown(const platform::AdEvent& e);
    void Request_Banner();
    void Request_Inter();
    void Show_Inter();
    void OnInterShown(const platform::AdEvent& e);
    void Request_Reward();
    void Show_Reward();
    void OnRewardShown(const platform::AdEvent& e);
    void ShowConnectFail();
    void Request_RewardInter();
    void RewardInterLoadEnded(const platform::AdEvent& e, bool retrying);
    void OnRewardInterShown(const platform::AdEvent& e);
    bool DuringRun() const;

    void GrantReward();
    void FollowInter();
    void AskReward(std::int32_t id, Pending target);

    std::array<EventNote, kEventNotes> notes_{};
    std::size_t noteCount_ = 0;
    Pending pending_;
    AdId appOpenLoading_ = 0;  // the app-open load whose answer is awaited
    AdId appOpenShown_ = 0;    // the app-open advert on screen (or asked to show)
    AdId riLoading_ = 0;
    std::int32_t startupSteps_ = 0;
};

// Puts the game's adverts on a simulated network with those options; with
// adverts off it leaves them off (and the world without a network thread).
// A run that skips start-up (straight into a song) loads its adverts at once,
// keeping any app-open advert for the next return to the app.
void InstallAdverts(platform::World& world, const platform::AdOptions& options,
                    bool startUp = true);

}  // namespace keyrain
