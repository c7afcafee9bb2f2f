/*
 * Polls the ad network once per update and mirrors what it reports in the overlay's objects: a
 * full-screen panel, a banner and a debug text. No advert state is decided here; the close button
 * only asks the network to close, and the panel goes when a later update finds no screen. The
 * fields hold just what was last drawn, so labels are rewritten only on a change, plus the
 * banner's starting height, which has to be recorded before the first placement.
 */
#include "ads/ads_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "ads/ads_manager.h"
#include "platform/ads/ad_service.h"
#include "platform/device/device.h"
#include "platform/render/label.h"
#include "platform/render/renderer.h"

namespace keyrain {

using platform::AdFormat;

namespace {

std::string_view Title(AdFormat format) {
    switch (format) {
        case AdFormat::Rewarded:
            return "Rewarded advert";
        case AdFormat::RewardedInterstitial:
            return "Rewarded interstitial";
        case AdFormat::AppOpen:
            return "Welcome advert";
        default:
            return "Advert";
    }
}

// Both the close button's visibility and the click handler rely on this one test, so they agree on
// when an advert may be closed. Formats without a reward never wait.
bool WaitsForReward(const platform::AdScreen& s) {
    return (s.format == AdFormat::Rewarded || s.format == AdFormat::RewardedInterstitial) &&
           !s.earned;
}

}  // namespace

// Pixel y grows downwards and the canvas is centred on the screen. With a screen 2400 high, a
// reference height of 1920 and 1.25 pixels per unit, the canvas ends at 1200 + 1200 = 2400; a safe
// area ending at 2340 leaves 60 pixels, so 48 units. A canvas ending above the safe area's edge
// gives 0.
float AdsOverlay::BottomInset(platform::Vec2 screenPixels, platform::Rect safeArea,
                              platform::Vec2 referenceResolution, float pixelsPerUnit) {
    // Guards the division below against a zero scale.
    if (pixelsPerUnit <= 0) return 0;
    // Where the canvas's bottom edge is on the screen (below it when cropped).
    const float canvasBottom = screenPixels.y / 2 + referenceResolution.y / 2 * pixelsPerUnit;
    return std::max(0.f, std::min(canvasBottom, screenPixels.y) - safeArea.yMax()) / pixelsPerUnit;
}

void AdsOverlay::Start() {
    if (Banner) bannerHome_ = Banner->transform().localPosition().y;
}

void AdsOverlay::Close_Click() {
    // The network is asked again at the click, so a press with no advert up, or before the reward
    // is earned, does nothing.
    const platform::AdScreen s = world().system<platform::AdService>().network().screen();
    if (s && !WaitsForReward(s)) world().system<platform::AdService>().network().Close(s.ad);
}

void AdsOverlay::Update(float /*dt*/) {
    const platform::AdNetwork& network = world().system<platform::AdService>().network();
    const platform::AdScreen screen = network.screen();
    ShowScreen(screen);
    if (Banner) {
        // A full-screen advert hides the banner; it returns on the first update after the screen
        // is gone.
        const bool banner = !static_cast<bool>(screen) && network.visibleBanner() != 0;
        if (Banner->activeSelf() != banner) Banner->SetActive(banner);
        // Repeated every frame while visible, so a changed screen size or safe area moves the
        // banner without any event.
        if (banner) PlaceBanner();
    }
    if (Debug) {
        const AdsManager* ads = AdsManager::TryGet();
        const bool debug = ads && ads->debugPanel;
        if (Debug->activeSelf() != debug) Debug->SetActive(debug);
        if (debug) ShowDebug();
    }
}

void AdsOverlay::ShowScreen(const platform::AdScreen& screen) {
    if (!Screen) return;
    const bool shown = static_cast<bool>(screen);
    if (Screen->activeSelf() != shown) Screen->SetActive(shown);
    if (!screen) {
        // Forgetting the id makes the next advert redraw its texts, even if its seconds and earned
        // flag match the last one's.
        shownAd_ = 0;
        return;
    }
    // Texts change only when what they say does: no allocation in between.
    const int seconds = static_cast<int>(std::ceil(screen.remaining()));
    if (screen.ad == shownAd_ && seconds == shownSeconds_ && screen.earned == shownEarned_) return;
    shownAd_ = screen.ad;
    shownSeconds_ = seconds;
    shownEarned_ = screen.earned;
    if (txtFormat) txtFormat->SetText(Title(screen.format));
    if (txtCountdown) {
        char text[48];
        // The countdown can reach zero before the earned flag is set; the text then stays at 1
        // instead of showing 0.
        if (WaitsForReward(screen))
            std::snprintf(text, sizeof text, "Reward in %d", std::max(seconds, 1));
        else if (screen.countdown > 0)
            std::snprintf(text, sizeof text, "Reward earned!");
        else
            std::snprintf(text, sizeof text, "Tap \u2715 to go on");
        txtCountdown->SetText(text);
    }
    if (ButtonClose) ButtonClose->SetActive(!WaitsForReward(screen));
}

void AdsOverlay::PlaceBanner() {
    const platform::Device* device = world().services().device;
    auto* renderer = world().findSystem<platform::Renderer>();
    if (!device || !renderer) return;
    const platform::CanvasScaler& scaler = renderer->scaler();
    const platform::Vec2 screen = device->screenSize();
    // Added to the recorded starting height, not the current one, so repeated calls don't push the
    // banner ever higher.
    const float up = BottomInset(screen, device->safeArea(), scaler.referenceResolution,
                                 scaler.ScaleFactor(screen));
    platform::Vec3 p = Banner->transform().localPosition();
    if (p.y != bannerHome_ + up) Banner->transform().SetLocalPosition({p.x, bannerHome_ + up, p.z});
}

void AdsOverlay::ShowDebug() {
    const AdsManager* ads = AdsManager::TryGet();
    if (!txtDebug || !ads) return;
    const platform::AdNetwork& network = world().system<platform::AdService>().network();
    struct Row {
        std::string_view name;
        platform::AdId ad;
        bool requesting;
        int count;
    };
    const Row rows[] = {
        {"app-open", ads->appOpenAd, ads->isRequesting_AppOpen, ads->countRequest_AppOpen},
        {"banner", ads->bannerView, ads->isRequesting_Banner, ads->countLoad_Banner},
        {"interstitial", ads->interstitialAd, ads->isRequesting_Inter, ads->countLoad_Inter},
        {"rewarded", ads->rewardedAd, ads->isRequesting_Reward, ads->countLoad_Reward},
    };
    char text[1024];
    int n = std::snprintf(text, sizeof text, "ADVERTS%s\n", ads->isCoding ? " (off)" : "");
    // snprintf returns the length it wanted, not what fitted, so n can pass the buffer's end: at
    // 1000, a 40-character line makes it 1040. The check then skips all later lines, which also
    // keeps the unsigned size from wrapping round.
    auto put = [&](auto... args) {
        if (n >= 0 && n < static_cast<int>(sizeof text))
            n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), args...);
    };
    for (const Row& r : rows) {
        // The order matters: a running request wins over whatever id is held, and "used" is left
        // for an id the network no longer reports as loaded.
        const char* state = r.requesting             ? "loading"
                            : r.ad == 0              ? "none"
                            : network.IsLoaded(r.ad) ? "ready"
                                                     : "used";
        // Names are string views, so their length is passed along instead of relying on a
        // terminator.
        put("%-13.*s #%-3u %-8s %d/%d\n", static_cast<int>(r.name.size()), r.name.data(), r.ad,
            state, r.count, AdsManager::maxRequest);
    }
    put("first launch %s, armed %s, start-up %s\n", ads->isFirts ? "on" : "off",
        ads->isActiveOpenAds ? "yes" : "no", ads->isLoadDone ? "done" : "waiting");
    put("%s", "last events:\n");
    for (std::size_t i = 0; i < ads->eventCount(); ++i) {
        const AdsManager::EventNote& e = ads->lastEvents()[i];
        if (e.kind == platform::AdEventKind::Initialised) {
            put("%s", " network initialised\n");
            continue;
        }
        const std::string_view f = platform::AdFormatName(e.format);
        const std::string_view k = platform::AdEventName(e.kind);
        put(" %.*s #%u %.*s%s\n", static_cast<int>(f.size()), f.data(), e.ad,
            static_cast<int>(k.size()), k.data(), e.ignored ? " (late, ignored)" : "");
    }
    // The text is built every frame while the panel is open, but the label is touched only when it
    // differs.
    if (txtDebug->text() != std::string_view(text)) txtDebug->SetText(text);
}

}  // namespace keyrain
