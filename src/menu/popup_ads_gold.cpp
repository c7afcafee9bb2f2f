/*
 * Carries the offer from opening to payment: ButtonAds_Click asks for the advert, and
 * AdsDone_CoinTop closes the popup and pays the coins by one of two routes. Without an ads manager
 * the popup still opens and closes.
 */
#include "menu/popup_ads_gold.h"

#include "ads/ads_manager.h"
#include "audio/sfx_manager.h"
#include "data/data_manager.h"

namespace keyrain {

namespace {
void HideBanner() {
    if (AdsManager* ads = AdsManager::TryGet()) ads->Hide_Banner();
}
}  // namespace

void PopupAdsGold::Show() {
    if (AdsManager* ads = AdsManager::TryGet()) ads->Show_Banner();
    PopIn(kTimeShow);
}

void PopupAdsGold::Show_Click() {
    SfxManager::Get().SFX_Click();
    Show();
}

void PopupAdsGold::Hide_Click() {
    SfxManager::Get().SFX_Click();
    HideBanner();
    HideAtOnce();
}

// Without adverts there is nothing to watch: the popup stays until closed.
void PopupAdsGold::ButtonAds_Click() {
    SfxManager::Get().SFX_Click();
    HideBanner();
    if (AdsManager* ads = AdsManager::TryGet()) ads->ShowAd_CoinTop();
}

void PopupAdsGold::AdsDone_CoinTop() {
    // The banner is not touched here because ButtonAds_Click has already hidden it.
    HideAtOnce();
    if (GoldRewardz)
        GoldRewardz(kReward);
    else
        DataManager::Get().DoCountGold(kReward);
}

}  // namespace keyrain
