/*
 * Turns the advert network's events into flags, retries and rewards for the game. OnAdEvent
 * receives them all, drops those naming an advert that is not current, and uses a table row per
 * format to do the shared load bookkeeping and call that format's own handlers. Start-up runs as
 * one routine that asks for a format, waits for its done flag and moves on, so each flag must rise
 * on giving up as well as on success. A finished rewarded or interstitial advert only sets a flag
 * and wakes the manager; Update then acts on it, using the reward id and target stored when the
 * advert was asked for.
 */
#include "ads/ads_manager.h"

#include <memory>
#include <string>
#include <utility>

#include "audio/sfx_manager.h"
#include "data/data_manager.h"
#include "platform/ads/ad_service.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/device/log.h"
#include "shell/load_open.h"

namespace keyrain {

using platform::AdEvent;
using platform::AdEventKind;
using platform::AdFormat;

namespace {

constexpr std::string_view kKeyword = "piano";

// The retry rule every format shares. A failure counts only while a request
// is outstanding; true when the caller is to request again at once.
bool RetryAfterFailure(bool& requesting, std::int32_t& count, bool* stepDone) {
    // An answer that comes when nothing is being requested must not use up an attempt or raise a
    // start-up flag.
    if (!requesting) return false;
    // With maxRequest 5, failures one to four bring the count to 1..4 and ask again; the fifth
    // makes it 5 and falls through. A round is therefore five loads at most, and `requesting`
    // stays true throughout, which keeps other callers from starting a second one.
    if (++count < AdsManager::maxRequest) return true;
    requesting = false;
    count = 0;
    // Giving up raises the same flag as success, otherwise RequestAll would wait on this format
    // for good. The count is back at 0, so a later request gets a full round of attempts.
    if (stepDone) *stepDone = true;
    return false;
}

void Succeeded(bool& requesting, std::int32_t& count, bool* stepDone) {
    requesting = false;
    count = 0;
    if (stepDone) *stepDone = true;
}

// An unbound `wanted` means yes and an unbound `grant` means nothing happens, so a screen that
// never bound its target is harmless here. The question is put at grant time because the screen
// may have changed while the advert ran.
void GrantIf(AdsManager::RewardTarget& target) {
    if (target.grant && (!target.wanted || target.wanted())) target.grant();
}

}  // namespace

void AdsManager::Awake() {
    RegisterInstance();
    // The listener holds a bare `this`, so it has to be taken back in OnDestroy before the manager
    // goes.
    world().system<platform::AdService>().SetListener([this](const AdEvent& e) { OnAdEvent(e); });
}

void AdsManager::OnDestroy() {
    // Looked up with findSystem and checked for null, since the service may not be there when the
    // manager is destroyed.
    if (auto* service = world().findSystem<platform::AdService>()) service->SetListener(nullptr);
}

platform::AdNetwork& AdsManager::network() {
    return world().system<platform::AdService>().network();
}

// --- Set-up and start-up ------------------------------------------------------

void AdsManager::GetIDADS() {
    // The ids are read at each load, so the swap has to come before the first request; LoadData
    // calls this ahead of Initialise for that reason.
    if (!isTestID) return;
    ID_Open_OFC = "test-open";
    ID_Banner_OFC = "test-banner";
    ID_Inter_OFC = "test-interstitial";
    ID_Reward_OFC = "test-rewarded";
    ID_RI_OFC = "test-rewarded-interstitial";
}

platform::AdRequest AdsManager::CreateAdRequest() const {
    return {kKeyword};
}

void AdsManager::LoadData() {
    isLoadDone = false;
    GetIDADS();
    network().Initialise();  // Initialised starts RequestAll on the main thread
}

// Loads one format at a time. The app-open wait ends through EndFirstLaunch, and passes straight
// through when LoadWithoutStartUp has already called it. Banner, interstitial and rewarded each
// make one start-up step, loaded or given up; app-open makes none, and the rewarded interstitial
// is not loaded here but on the first Show_RewardInter that finds none.
platform::Routine AdsManager::RequestAll() {
    Request_OpenAd();
    co_await platform::WaitUntil{[this] { return isLoadOpen_Done; }};
    Request_Banner();
    co_await platform::WaitUntil{[this] { return isLoadBanner_Done; }};
    StartUpStep();
    Request_Inter();
    co_await platform::WaitUntil{[this] { return isLoadInter_Done; }};
    StartUpStep();
    Request_Reward();
    co_await platform::WaitUntil{[this] { return isLoadReward_Done; }};
    StartUpStep();
    isLoadDone = true;
}

// Three calls of 10 make up this manager's 30 on the start-up bar. Once EndStartUpWait has set
// isLoadDone the remaining steps are neither counted nor shown, because the start-up screen has
// made them up itself.
void AdsManager::StartUpStep() {
    if (isLoadDone) return;  // start-up went on without us
    ++startupSteps_;
    if (LOADOPEN* open = LOADOPEN::TryGet()) open->SetLoader(10);
}

void AdsManager::LoadWithoutStartUp() {
    EndFirstLaunch();  // no start-up screen to show an app-open advert over
    LoadData();
}

// If only the banner has answered, startupSteps_ is 1 and the result is 2. The count is taken
// before isLoadDone is set, as a finished sequence has to give 0. RequestAll is not stopped: it
// goes on loading with its steps silenced.
std::int32_t AdsManager::EndStartUpWait() {
    const std::int32_t missing = isLoadDone ? 0 : 3 - startupSteps_;
    isLoadDone = true;
    return missing;
}

// --- Events --------------------------------------------------------------------

void AdsManager::Note(const AdEvent& e, bool ignored) {
    // When all eight places are taken the notes move down by one, dropping the oldest at index 0,
    // and the new one goes to index 7. Before that the count grows first, so `noteCount_ - 1` is
    // the free place in both cases.
    if (noteCount_ == kEventNotes)
        for (std::size_t i = 1; i < kEventNotes; ++i)
            notes_[i - 1] = notes_[i];
    else
        ++noteCount_;
    notes_[noteCount_ - 1] = {e.format, e.kind, e.ad, ignored};
}

// One row per format, in AdFormat's order. App-open and rewarded-interstitial
// adverts load apart from the one kept for showing: a load's answer names the
// load awaited, a show's events the advert kept.
struct AdsManager::FormatRow {
    AdId AdsManager::*ad = nullptr;  // the advert kept, whose show events count
    // Where the advert on screen is kept apart from the one kept (app-open: the next one
    // may load while one shows); its show events count, not the kept one's.
    AdId AdsManager::*onScreen = nullptr;
    AdId AdsManager::*loading = nullptr;  // the load awaited apart from `ad`; none: `ad`
    bool AdsManager::*requesting = nullptr;
    std::int32_t AdsManager::*count = nullptr;
    bool AdsManager::*stepDone = nullptr;  // set once its loads end; none: no start-up step
    void (AdsManager::*request)() = nullptr;
    // After the bookkeeping of a load's answer (`retrying`: it failed and is asked again).
    void (AdsManager::*loadEnded)(const AdEvent& e, bool retrying) = nullptr;
    void (AdsManager::*shown)(const AdEvent& e) = nullptr;  // presented, failed, earned, closed
};

// The format's numeric value is the index, so the rows must stay in the enum's order and a new
// format needs its row at the matching place. Fields left out are null, which OnAdEvent and
// OnLoadEvent read as "this format has no such step".
const AdsManager::FormatRow& AdsManager::RowOf(AdFormat format) {
    static constexpr FormatRow kRows[platform::kAdFormatCount] = {
        {.ad = &AdsManager::appOpenAd,
         .onScreen = &AdsManager::appOpenShown_,
         .loading = &AdsManager::appOpenLoading_,
         .requesting = &AdsManager::isRequesting_AppOpen,
         .count = &AdsManager::countRequest_AppOpen,
         .request = &AdsManager::Request_OpenAd,
         .loadEnded = &AdsManager::AppOpenLoadEnded,
         .shown = &AdsManager::OnAppOpenShown},
        // EVBanner_Loaded, EVBanner_LoadFail
        {.ad = &AdsManager::bannerView,
         .requesting = &AdsManager::isRequesting_Banner,
         .count = &AdsManager::countLoad_Banner,
         .stepDone = &AdsManager::isLoadBanner_Done,
         .request = &AdsManager::Request_Banner},
        // EVInter_Loaded, EVInter_LoadFail
        {.ad = &AdsManager::interstitialAd,
         .requesting = &AdsManager::isRequesting_Inter,
         .count = &AdsManager::countLoad_Inter,
         .stepDone = &AdsManager::isLoadInter_Done,
         .request = &AdsManager::Request_Inter,
         .shown = &AdsManager::OnInterShown},
        // EVReward_Loaded, EVReward_LoadFail
        {.ad = &AdsManager::rewardedAd,
         .requesting = &AdsManager::isRequesting_Reward,
         .count = &AdsManager::countLoad_Reward,
         .stepDone = &AdsManager::isLoadReward_Done,
         .request = &AdsManager::Request_Reward,
         .shown = &AdsManager::OnRewardShown},
        {.ad = &AdsManager::rewardedInterstitialAd,
         .loading = &AdsManager::riLoading_,
         .requesting = &AdsManager::isRequesting_RewardInter,
         .count = &AdsManager::countRequest_RewardInter,
         .request = &AdsManager::Request_RewardInter,
         .loadEnded = &AdsManager::RewardInterLoadEnded,
         .shown = &AdsManager::OnRewardInterShown},
    };
    return kRows[static_cast<std::size_t>(format)];
}

void AdsManager::OnAdEvent(const AdEvent& e) {
    // Initialised belongs to no advert, so it is handled before the row lookup and the check for
    // late events.
    if (e.kind == AdEventKind::Initialised) {
        Note(e, false);
        StartRoutine("RequestAll", RequestAll());  // HandleInitCompleteAction
        return;
    }
    const FormatRow& row = RowOf(e.format);
    // The slot to compare with depends on the event. Say app-open advert 7 is on screen while 9
    // loads: Loaded for 9 is checked against appOpenLoading_, Closed for 7 against appOpenShown_.
    // An interstitial has neither extra slot, so both kinds of event are checked against
    // interstitialAd.
    const bool load = e.kind == AdEventKind::Loaded || e.kind == AdEventKind::LoadFailed;
    // Events of an advert that is no longer current (replaced, destroyed) are late: ignored.
    const AdId current = load && row.loading     ? this->*row.loading
                         : !load && row.onScreen ? this->*row.onScreen
                                                 : this->*row.ad;
    // Empty slots hold 0, so without the first test an event with no advert would match an empty
    // slot and count as current.
    const bool late = e.ad == 0 || e.ad != current;
    Note(e, late);
    if (late) return;
    if (load)
        OnLoadEvent(row, e);
    else if (row.shown)
        (this->*row.shown)(e);
}

void AdsManager::OnLoadEvent(const FormatRow& row, const AdEvent& e) {
    bool& requesting = this->*row.requesting;
    std::int32_t& count = this->*row.count;
    bool* stepDone = row.stepDone ? &(this->*row.stepDone) : nullptr;
    bool retrying = false;
    if (e.kind == AdEventKind::Loaded) {
        // The bookkeeping and the move from the loading slot to the kept one come before
        // loadEnded, because AppOpenLoadEnded may show the advert at once and Show_OpenAd looks
        // for it in appOpenAd.
        Succeeded(requesting, count, stepDone);
        if (row.loading) {
            this->*row.ad = e.ad;
            this->*row.loading = 0;
        }
    } else {
        retrying = RetryAfterFailure(requesting, count, stepDone);
        // The awaited id is cleared only when the round is over; on a retry the request below
        // overwrites it with the new load's id.
        if (!retrying && row.loading) this->*row.loading = 0;
    }
    if (row.loadEnded) (this->*row.loadEnded)(e, retrying);
    // Asked again last, after loadEnded has seen the failure, so that the handler runs before a
    // new load is under way.
    if (retrying) (this->*row.request)();
}

// --- App-open ------------------------------------------------------------------

void AdsManager::Request_OpenAd() {
    isRequesting_AppOpen = true;
    if (isFirts) StartRoutine("CheckTimeOutOpen", CheckTimeOutOpen());
    appOpenLoading_ = network().Load(AdFormat::AppOpen, ID_Open_OFC, CreateAdRequest());
}

// Looks every 0.5 s, ten times, so first-launch mode gives up after about 5 s without an advert.
// If one is kept or going on screen the routine leaves, and the show events end first-launch mode
// instead. An advert that loads after the time-out is kept for the next return to the app.
platform::Routine AdsManager::CheckTimeOutOpen() {
    for (int i = 0; i < kOpenTimeOutChecks; ++i) {
        co_await platform::WaitSeconds{kOpenTimeOutStep};
        if (!isFirts || appOpenAd != 0 || appOpenShown_ != 0) co_return;
    }
    if (isFirts && appOpenAd == 0 && appOpenShown_ == 0) EndFirstLaunch();
}

// Raises the flag RequestAll waits for first, so each way out of first-launch mode has to come
// through here: presented, closed, failed, given up, timed out or adverts off.
void AdsManager::EndFirstLaunch() {
    isFirts = false;
    isLoadOpen_Done = true;
}

void AdsManager::Show_OpenAd() {
    if (isCoding) {
        if (isFirts) EndFirstLaunch();
        return;
    }
    if (isShowingAppOpenAd || appOpenShown_ != 0) {
        // One is up (or on its way): the next one loads meanwhile, for the next return.
        if (appOpenAd == 0 && !isRequesting_AppOpen) Request_OpenAd();
        return;
    }
    if (appOpenAd != 0) {
        // Taken out of the store as it goes on screen: a load answered meanwhile is the next
        // one, and never takes the place of the one shown.
        appOpenShown_ = appOpenAd;
        appOpenAd = 0;
        network().Show(appOpenShown_);
    } else if (!isRequesting_AppOpen) {
        Request_OpenAd();
    }
}

// After first launch a loaded advert just stays in appOpenAd until the app next comes to the
// front. During first launch it is shown at once, and a failure that will be retried leaves
// start-up waiting.
void AdsManager::AppOpenLoadEnded(const AdEvent& e, bool retrying) {
    if (!isFirts) return;
    if (e.kind == AdEventKind::Loaded)
        Show_OpenAd();
    else if (!retrying)
        EndFirstLaunch();  // given up: start-up goes on to the other formats
}

void AdsManager::OnAppOpenShown(const AdEvent& e) {
    switch (e.kind) {
        case AdEventKind::Presented:
            isShowingAppOpenAd = true;
            platform::Log::Info("AppOpenAd presented.");
            if (isFirts) EndFirstLaunch();
            break;
        case AdEventKind::Closed:
        case AdEventKind::ShowFailed:
            isShowingAppOpenAd = false;
            if (e.kind == AdEventKind::Closed)
                platform::Log::Info("AppOpenAd dismissed.");
            else
                platform::Log::Info("AppOpenAd present failed, error: " + std::string(e.text()));
            // Destroyed while the id is still known, then the slot is emptied; until it is 0,
            // Show_OpenAd takes an advert to be up and shows no other.
            network().Destroy(appOpenShown_);
            appOpenShown_ = 0;
            // A first advert that cannot be shown must not hold start-up.
            if (isFirts) EndFirstLaunch();
            if (appOpenAd == 0 && !isRequesting_AppOpen) Request_OpenAd();
            break;
        default:
            break;
    }
}

bool AdsManager::DuringRun() const {
    return duringRun && duringRun();
}

void AdsManager::OnApplicationFocus(bool focus) {
    if (!focus || isCoding) return;
    // Show_Inter, Show_Reward and Show_RewardInter clear this flag, so the next gain of focus,
    // such as the return from a full-screen advert, only sets it again. The one after that may
    // show an app-open advert.
    if (!isActiveOpenAds) {
        isActiveOpenAds = true;
        return;
    }
    // Never over a run: an advert there would make the player miss.
    if (isAcceptAdOpen && !DuringRun()) Show_OpenAd();
}

// --- Banner --------------------------------------------------------------------

void AdsManager::Request_Banner() {
    isRequesting_Banner = true;
    if (bannerView != 0) network().Destroy(bannerView);
    bannerView = network().Load(AdFormat::Banner, ID_Banner_OFC, CreateAdRequest());
    // Hidden as soon as it is requested, so the banner stays off until a screen calls Show_Banner.
    network().Hide(bannerView);
}

void AdsManager::Show_Banner() {
    if (!isCoding && bannerView != 0) network().Show(bannerView);
}

void AdsManager::Hide_Banner() {
    if (!isCoding && bannerView != 0) network().Hide(bannerView);
}

bool AdsManager::isAdvertOnScreen() const {
    const auto* service = world().findSystem<platform::AdService>();
    return service && static_cast<bool>(service->network().screen());
}

bool AdsManager::isBannerShown() const {
    const auto* service = world().findSystem<platform::AdService>();
    return !isCoding && bannerView != 0 && service &&
           service->network().visibleBanner() == bannerView;
}

// --- Interstitial ----------------------------------------------------------------

void AdsManager::Request_Inter() {
    isRequesting_Inter = true;
    if (interstitialAd != 0) network().Destroy(interstitialAd);
    interstitialAd = network().Load(AdFormat::Interstitial, ID_Inter_OFC, CreateAdRequest());
}

// With adverts off, or none loaded, the interstitial counts as finished, so the results that
// follow it still open.
void AdsManager::Show_Inter() {
    isActiveOpenAds = false;
    if (!isCoding && interstitialAd != 0 && network().IsLoaded(interstitialAd))
        network().Show(interstitialAd);
    else
        InterDone();
}

void AdsManager::OnInterShown(const AdEvent& e) {
    // EVInter_AdClose; one that cannot be shown counts as closed, so the results still open.
    if (e.kind == AdEventKind::Closed || e.kind == AdEventKind::ShowFailed) InterDone();
}

// --- Rewarded --------------------------------------------------------------------

void AdsManager::Request_Reward() {
    isRequesting_Reward = true;
    // The old advert goes, and anything it still raises is ignored.
    if (rewardedAd != 0 && network().screen().ad != rewardedAd) network().Destroy(rewardedAd);
    // From here the new id is the current one and the old advert's events are late. Earned
    // therefore has to arrive before the Closed that asks for the next advert.
    rewardedAd = network().Load(AdFormat::Rewarded, ID_Reward_OFC, CreateAdRequest());
}

void AdsManager::Show_Reward() {
    isActiveOpenAds = false;
    if (isCoding) {
        RewardDone();
        return;
    }
    if (rewardedAd != 0 && network().IsLoaded(rewardedAd)) {
        network().Show(rewardedAd);
        return;
    }
    // No reward is granted on this path: the player sees the notice, and a new round of loads
    // starts unless one is already running.
    ShowConnectFail();
    if (!isRequesting_Reward) Request_Reward();
}

void AdsManager::OnRewardShown(const AdEvent& e) {
    switch (e.kind) {
        case AdEventKind::ShowFailed:  // EVReward_ShowFail
            if (!isRequesting_Reward) Request_Reward();
            ShowConnectFail();
            break;
        case AdEventKind::Closed:  // EVReward_AdClose
            if (!isRequesting_Reward) Request_Reward();
            break;
        case AdEventKind::Earned:  // EVReward_Earn
            RewardDone();
            break;
        default:
            break;
    }
}

void AdsManager::ShowConnectFail() {
    if (ConnectFail) ConnectFail->SetActive(true);
}

void AdsManager::ButtonX_Fail() {
    if (SfxManager* sfx = SfxManager::TryGet()) sfx->SFX_Click();
    if (ConnectFail) ConnectFail->SetActive(false);
}

bool AdsManager::isNoticeShown() const {
    return ConnectFail && ConnectFail->activeInHierarchy();
}

void AdsManager::OpenAdInspector() {
    debugPanel = !debugPanel;
}

// --- Rewarded interstitial -----------------------------------------------------------

void AdsManager::Request_RewardInter() {
    isRequesting_RewardInter = true;
    riLoading_ = network().Load(AdFormat::RewardedInterstitial, ID_RI_OFC, CreateAdRequest());
}

void AdsManager::Show_RewardInter() {
    if (isCoding) {
        isRewardInterDone = true;
        return;
    }
    if (rewardedInterstitialAd != 0) {
        isActiveOpenAds = false;
        network().Show(rewardedInterstitialAd);
    } else if (!isRequesting_RewardInter) {
        Request_RewardInter();
    }
}

void AdsManager::RewardInterLoadEnded(const AdEvent& e, bool /*retrying*/) {
    if (e.kind == AdEventKind::Loaded)
        platform::Log::Info("RewardedInterstitialAd loaded");
    else
        platform::Log::Info("RewardedInterstitialAd load failed, error: " + std::string(e.text()));
}

void AdsManager::OnRewardInterShown(const AdEvent& e) {
    switch (e.kind) {
        case AdEventKind::Presented:
            platform::Log::Info("Rewarded Interstitial presented.");
            break;
        case AdEventKind::Closed:
        case AdEventKind::ShowFailed:
            platform::Log::Info(e.kind == AdEventKind::Closed
                                    ? "Rewarded Interstitial dismissed."
                                    : "Rewarded Interstitial failed to present.");
            network().Destroy(rewardedInterstitialAd);
            rewardedInterstitialAd = 0;
            break;
        case AdEventKind::Earned:
            platform::Log::Info("User Rewarded: " + std::to_string(e.amount));
            isRewardInterDone = true;
            break;
        default:
            break;
    }
}

// --- Entry points ----------------------------------------------------------------

void AdsManager::AskReward(std::int32_t id, Pending target) {
    // Asked again under an advert (a key, not a press): the one up keeps its reward.
    if (isAdvertOnScreen()) return;
    // The id and target are stored before Show_Reward, which with adverts off marks the reward as
    // done at once. They stay until GrantReward uses them or the next request replaces them.
    idReward = id;
    pending_ = std::move(target);
    Show_Reward();
}

void AdsManager::ShowAd_Level(std::int32_t idLevel, const platform::GameObject& row,
                              RowUnlock unlock) {
    AskReward(0, {idLevel, row.handle(), std::move(unlock)});
}

void AdsManager::ShowAd_Level_EG(std::int32_t idLevel, const platform::GameObject& row,
                                 RowUnlock unlock) {
    AskReward(1, {idLevel, row.handle(), std::move(unlock)});
}

void AdsManager::ShowAd_CoinTop() {
    AskReward(2, {});
}

void AdsManager::ShowAd_Item() {
    AskReward(3, {});
}

void AdsManager::ShowAd_Continues() {
    AskReward(4, {});
}

void AdsManager::ShowAd_x2EndGame() {
    AskReward(5, {});
}

void AdsManager::ShowAd_EndGame() {
    idInter = 0;
    Show_Inter();
}

// --- The per-frame update: one consequence a frame ------------------------------------

void AdsManager::Update(float /*dt*/) {
    // If both flags are up, the reward is granted in this frame, the interstitial followed in the
    // next, and the manager sleeps in the one after. InterDone and RewardDone wake it, so setting
    // a flag directly could leave it asleep.
    if (!isRewardDone && !isInterDone) {
        Sleep();  // until an advert finishes
        return;
    }
    if (isRewardDone) {
        isRewardDone = false;
        GrantReward();
        return;
    }
    if (isInterDone) {
        // Lowered before the consequence runs, so one closing is followed once. The next
        // interstitial is requested here rather than in the event handler, and Request_Inter
        // destroys the used one.
        isInterDone = false;
        FollowInter();
        if (!isCoding && !isRequesting_Inter) Request_Inter();
    }
}

void AdsManager::GrantReward() {
    switch (idReward) {
        case 0:
        case 1: {
            const std::int32_t song = pending_.idLevel;
            DataManager* data = DataManager::TryGet();
            // GetLevel gives 0 for a song that is still locked. A missing song (-1, the default),
            // no data manager or a song already unlocked all end here with nothing changed.
            if (song < 0 || !data || data->GetLevel(song) != 0) break;  // unlocked already
            // The row is held by handle, so it is resolved again now: `unlock` may refer to the
            // row's object and must not run once that is gone.
            if (pending_.unlock && world().Resolve(pending_.row))
                pending_.unlock(song);
            else
                data->SetLevel(song);  // the row went: the song is unlocked all the same
            break;
        }
        case 2:
            GrantIf(AdsCoinTop);
            break;
        case 3:
            GrantIf(UnlockItem);
            break;
        case 4:
            GrantIf(AdsDone_Reward);
            break;
        case 5:
            GrantIf(AdsDone_x2Reward);
            break;
        default:
            break;
    }
    // Drops the song and the callback, so a second grant cannot reuse them; idLevel goes back to
    // -1.
    pending_ = {};
}

void AdsManager::FollowInter() {
    if (idInter == 0) GrantIf(ShowEndGame_Scene);
}

// The debug panel is set even with adverts off. The network is installed before isCoding is
// cleared and before LoadWithoutStartUp, which calls Initialise on it. With `startUp` true nothing
// is loaded here, and LoadData is left to the start-up path.
void InstallAdverts(platform::World& world, const platform::AdOptions& options, bool startUp) {
    AdsManager* ads = AdsManager::TryGet();
    if (ads) ads->debugPanel = options.debugPanel;
    if (!options.on) return;
    world.system<platform::AdService>().Install(
        std::make_unique<platform::SimulatedAdNetwork>(options.network));
    if (!ads) return;
    ads->isCoding = false;
    if (!startUp) ads->LoadWithoutStartUp();
}

}  // namespace keyrain
