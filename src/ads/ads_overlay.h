// What the ad network has on screen, drawn by the game: the full-screen
// advert (rewarded with its countdown and a close button only once the
// reward is earned; interstitial and app-open closable at once), the banner
// at the bottom edge inside the safe area, and the adverts' debug panel.
// The full-screen panel and the banner take every press that lands on them,
// so nothing beneath reacts.
#pragma once

#include <cstdint>

#include "platform/ads/ad_network.h"
#include "platform/core/behaviour.h"

namespace keyrain {

namespace platform {
class Label;
}

class AdsOverlay : public platform::Behaviour {
public:
    platform::GameObject* Screen = nullptr;  // the full-screen advert
    platform::Label* txtFormat = nullptr;
    platform::Label* txtCountdown = nullptr;
    platform::GameObject* ButtonClose = nullptr;
    platform::GameObject* Banner = nullptr;
    platform::GameObject* Debug = nullptr;
    platform::Label* txtDebug = nullptr;

    // The full-screen advert's close button.
    void Close_Click();

    // Canvas units the bottom of the canvas is covered by (a home bar), for that screen.
    static float BottomInset(platform::Vec2 screenPixels, platform::Rect safeArea,
                             platform::Vec2 referenceResolution, float pixelsPerUnit);

protected:
    void Start() override;
    void Update(float dt) override;

private:
    void ShowScreen(const platform::AdScreen& screen);
    void PlaceBanner();
    void ShowDebug();

    platform::AdId shownAd_ = 0;
    int shownSeconds_ = -1;
    bool shownEarned_ = false;
    float bannerHome_ = 0;
    std::uint64_t debugSignature_ = 0;
};

}  // namespace keyrain
