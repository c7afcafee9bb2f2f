// The free-coins popup: 100 coins for watching a rewarded advert. It opens
// when a purchase is short of coins (or from a button), with the banner
// advert showing for as long as it is open.
#pragma once

#include <cstdint>

#include "menu/popup_panel.h"
#include "platform/core/inplace_function.h"

namespace keyrain {

class PopupAdsGold : public PopupPanel {
public:
    static constexpr float kTimeShow = 0.15f;
    static constexpr std::int32_t kReward = 100;

    // The coin fly-in: stores the coins and shows them flying to the counter
    // (bound in scene/; none: the coins are stored and counted up at once).
    platform::InplaceFunction<void(std::int32_t coins)> GoldRewardz;

    void Show();
    void Show_Click();
    void Hide_Click();
    // Asks for the advert (reward 2); the ad manager calls AdsDone_CoinTop
    // once it has been watched to the end.
    void ButtonAds_Click();
    void AdsDone_CoinTop();
};

}  // namespace keyrain
