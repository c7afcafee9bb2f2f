#include "menu/popup_ads_gold.h"

#include "ads/ad_manager.h"
#include "audio/sfx_manager.h"
#include "data/data_manager.h"

namespace keyrain {

namespace {
void HideBanner() {
    if (AdManager* ads = AdManager::TryGet()) ads->Hide_Banner();
}
}  // namespace

void PopupAdsGold::Show() {
    if (AdManager* ads = AdManager::TryGet()) ads->Show_Banner();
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
    if (AdManager* ads = AdManager::TryGet()) ads->ShowAd_CoinTop();
}

void PopupAdsGold::AdsDone_CoinTop() {
    HideAtOnce();
    // The coins arrive at once, the counter running up to them, until the
    // coin fly-in carries them to the counter.
    DataManager::Get().DoCountGold(kReward);
}

}  // namespace keyrain
