/*
 * Carries advert events from the network's thread to the game's listener on the main thread. Post
 * appends to a locked queue; each frame OnFrame advances the network and then drains that queue
 * into the listener. A stand-by network that fails every load and show is put in by the
 * constructor, so network_ can be used before a real one is installed.
 */
#include "platform/ads/ad_service.h"

#include <algorithm>
#include <cstring>

namespace keyrain::platform {

std::string_view AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::AppOpen:
            return "app-open";
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::RewardedInterstitial:
            return "rewarded interstitial";
    }
    // Reached only by a value outside the enum; the switch has no default, so compilers can warn
    // when a format is added without a name.
    return "?";
}

std::string_view AdEventName(AdEventKind kind) {
    switch (kind) {
        case AdEventKind::Initialised:
            return "initialised";
        case AdEventKind::Loaded:
            return "loaded";
        case AdEventKind::LoadFailed:
            return "load failed";
        case AdEventKind::Presented:
            return "presented";
        case AdEventKind::Impression:
            return "impression";
        case AdEventKind::Paid:
            return "paid";
        case AdEventKind::ShowFailed:
            return "show failed";
        case AdEventKind::Earned:
            return "earned";
        case AdEventKind::Closed:
            return "closed";
    }
    return "?";
}

void AdEvent::SetText(std::string_view text) {
    // Leaves room for the closing zero that text() relies on: a message of 60 characters is cut to
    // 47.
    const std::size_t n = std::min(text.size(), message.size() - 1);
    if (n > 0) std::memcpy(message.data(), text.data(), n);  // an empty view may hold no pointer
    message[n] = '\0';
}

namespace {

// No adverts here: every load fails, nothing is ever on screen.
class NoAdNetwork final : public AdNetwork {
public:
    void SetSink(AdEventSink* sink) override { sink_ = sink; }
    void Initialise() override {
        if (sink_) sink_->Post({AdEventKind::Initialised});
    }
    AdId Load(AdFormat format, std::string_view, const AdRequest&) override {
        // Ids start at 1 because 0 means no advert.
        const AdId id = next_++;
        if (sink_) {
            AdEvent failed{AdEventKind::LoadFailed, format, id};
            failed.SetText("No ad network.");
            // The failure is queued before Load returns, yet the listener hears it only at a
            // drain, when the caller can already have the id.
            sink_->Post(failed);
        }
        return id;
    }
    bool IsLoaded(AdId) const override { return false; }
    void Show(AdId ad) override {
        if (!sink_ || ad == 0) return;
        // Formats of loaded adverts are not kept, so each failed show is reported as an
        // interstitial.
        AdEvent failed{AdEventKind::ShowFailed, AdFormat::Interstitial, ad};
        failed.SetText("No ad network.");
        sink_->Post(failed);
    }
    void Hide(AdId) override {}
    void Destroy(AdId) override {}
    void Close(AdId) override {}
    AdScreen screen() const override { return {}; }
    AdId visibleBanner() const override { return 0; }
    void Advance(double) override {}

private:
    AdEventSink* sink_ = nullptr;
    AdId next_ = 1;
};

}  // namespace

AdEventQueue::AdEventQueue() {
    // Both vectors need the reserve, since Drain swaps them and either may be the one that Post
    // fills.
    waiting_.reserve(64);
    draining_.reserve(64);
}

void AdEventQueue::Post(const AdEvent& event) {
    std::lock_guard lock(m_);
    waiting_.push_back(event);
    // Set under the lock together with the push, so Drain cannot clear the flag and miss this
    // event.
    anyWaiting_.store(true, std::memory_order_release);
}

void AdEventQueue::Drain(InplaceFunction<void(const AdEvent&)>& handle) {
    if (!anyWaiting_.load(std::memory_order_acquire)) return;  // the frame takes no lock
    {
        std::lock_guard lock(m_);
        anyWaiting_.store(false, std::memory_order_relaxed);
        if (waiting_.empty()) return;
        // draining_ is empty here, so the swap leaves waiting_ empty but with its capacity.
        // Handlers then run outside the lock and may post events themselves without a deadlock.
        draining_.swap(waiting_);
    }
    for (const AdEvent& event : draining_)
        if (handle) handle(event);
    draining_.clear();
}

AdService::AdService(World& /*world*/) {
    Install(std::make_unique<NoAdNetwork>());
    // Install has just set the flag, but the stand-by network must not count as installed.
    installed_ = false;
}

AdService::~AdService() {
    // The network's thread ends before the queue it posts to.
    network_.reset();
}

void AdService::Install(std::unique_ptr<AdNetwork> network) {
    // The previous network is destroyed here, and the new one gets its sink before anyone can
    // initialise it.
    network_ = std::move(network);
    network_->SetSink(&queue_);
    installed_ = true;
}

void AdService::OnFrame(World& world, float /*dt*/) {
    // Advance comes first, so answers due by now reach the listener in this same frame.
    network_->Advance(world.time());
    queue_.Drain(listener_);
}

}  // namespace keyrain::platform
