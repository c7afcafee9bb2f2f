// The ad network the game's ad manager talks to, as a phone's ad SDK would
// be: adverts of five formats are loaded and shown by id, and every answer
// comes back as an event raised on the network's own thread.
//
// Events never reach game code on that thread: the network posts them into
// the AdService's main-thread queue (ad_service.h), which the frame drains at
// FrameStage::AdNetwork. A real SDK replaces SimulatedAdNetwork behind this
// interface on a phone backend.
//
// Calls are made on the main thread. Error policy: nothing throws; a call
// about an unknown or destroyed advert does nothing, and a show that cannot
// happen answers with a ShowFailed event.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace keyrain::platform {

enum class AdFormat : std::uint8_t {
    AppOpen,
    Banner,
    Interstitial,
    Rewarded,
    RewardedInterstitial
};
inline constexpr int kAdFormatCount = 5;
std::string_view AdFormatName(AdFormat format);

// 0 is no advert.
using AdId = std::uint32_t;

enum class AdEventKind : std::uint8_t {
    Initialised,  // set-up finished (no advert)
    Loaded,
    LoadFailed,
    Presented,  // a full-screen advert is on screen
    Impression,
    Paid,
    ShowFailed,
    Earned,  // a rewarded advert ran to its end: the reward is due
    Closed,  // a full-screen advert was dismissed
};
std::string_view AdEventName(AdEventKind kind);

struct AdEvent {
    AdEventKind kind = AdEventKind::Initialised;
    AdFormat format = AdFormat::Banner;
    AdId ad = 0;
    double amount = 0;  // Earned: the reward's amount
    // LoadFailed / ShowFailed: why, cut to fit (kept inline so a queue never allocates).
    std::array<char, 48> message{};

    std::string_view text() const { return message.data(); }
    void SetText(std::string_view text);
};

// What every request carries.
struct AdRequest {
    std::string_view keyword;
};

// The full-screen advert the network has on screen, for the game to draw.
struct AdScreen {
    AdId ad = 0;  // 0: none
    AdFormat format = AdFormat::Interstitial;
    double elapsed = 0;    // seconds since it was presented (network clock)
    double countdown = 0;  // rewarded: seconds to watch before the reward; 0 otherwise
    bool earned = false;   // rewarded: the reward event has been raised
    explicit operator bool() const { return ad != 0; }
    double remaining() const { return countdown > elapsed ? countdown - elapsed : 0; }
};

// Receives the network's events, from any thread (the main-thread queue).
class AdEventSink {
public:
    virtual void Post(const AdEvent& event) = 0;

protected:
    ~AdEventSink() = default;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    // Where events go; set once before Initialise by the AdService.
    virtual void SetSink(AdEventSink* sink) = 0;
    // Starts the network; Initialised follows.
    virtual void Initialise() = 0;
    // A new advert of `format`, loading: Loaded or LoadFailed follows (or, on
    // a network that never answers, nothing).
    virtual AdId Load(AdFormat format, std::string_view unitId, const AdRequest& request) = 0;
    virtual bool IsLoaded(AdId ad) const = 0;
    // Full-screen formats: Presented, Impression and Paid, later Earned
    // (rewarded) and Closed; or ShowFailed. A banner: it becomes visible.
    virtual void Show(AdId ad) = 0;
    // A banner goes out of sight (it stays loaded).
    virtual void Hide(AdId ad) = 0;
    // The advert is dropped; nothing more is raised for it.
    virtual void Destroy(AdId ad) = 0;
    // The player dismissed the full-screen advert on screen: Closed follows.
    virtual void Close(AdId ad) = 0;

    virtual AdScreen screen() const = 0;
    // The banner on screen, or 0.
    virtual AdId visibleBanner() const = 0;

    // The frame's clock: answers fall due by it, so a fixed-step test decides
    // when each arrives. Returns once every answer due by `now` has been posted.
    virtual void Advance(double now) = 0;
};

}  // namespace keyrain::platform
