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

class InfoLevel;

class AdManager : public platform::Behaviour, public platform::Singleton<AdManager> {
public:
    void Show_Banner() {}
    void Hide_Banner() {}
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
    void RewardLevel(InfoLevel& infoLV, void (InfoLevel::*done)(std::int32_t));
};

}  // namespace keyrain
