// The advert entry points the game calls. Until the ad network is wired in,
// every rewarded advert counts as watched at once and the interstitial is
// skipped, so runs can be continued and ended.
//
// The one manager the game runs without (adverts switched off): callers reach
// it with TryGet() and say what happens when there is none.
#pragma once

#include <cstdint>

#include "platform/core/behaviour.h"

namespace keyrain {

class PopupAdsGold;
class InfoLevel;

class AdsManager : public platform::Behaviour, public platform::Singleton<AdsManager> {
public:
    // The start-up adverts are finished (loaded or given up).
    bool isLoadDone = false;

    // Starts the start-up adverts. Until the network is wired in, the banner,
    // the interstitial and the rewarded advert each "load" a moment apart,
    // stepping the start-up bar.
    void LoadData();
    PopupAdsGold* AdsCoinTop = nullptr;  // the free-coins popup, told when its advert is done

    // The banner stand-in only remembers whether it is up.
    void Show_Banner() { isBannerShown = true; }
    void Hide_Banner() { isBannerShown = false; }
    bool isBannerShown = false;
    // Reward 2: the free coins.
    void ShowAd_CoinTop();
    // Reward 3: unlock the shop item chosen now (by the reward another may be chosen).
    void ShowAd_Item();
    // Reward 4: continue the run.
    void ShowAd_Continues();
    // The end-of-run interstitial; the results open when it has closed.
    void ShowAd_EndGame();
    // Rewards 0 and 1: unlock the song a row shows (menu, results screen).
    // The song is taken now: by the reward the row may show another one.
    void ShowAd_Level(InfoLevel& infoLV);
    void ShowAd_Level_EG(InfoLevel& infoLV);

protected:
    void Awake() override { RegisterInstance(); }

private:
    platform::Routine RequestAll();
    void RewardLevel(InfoLevel& infoLV, void (InfoLevel::*done)(std::int32_t));
};

}  // namespace keyrain
