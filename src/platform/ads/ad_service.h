// The ad network as a world system: it owns the network and its main-thread
// queue. The network posts events into the queue from its own thread; at
// FrameStage::AdNetwork the frame advances the network's clock, then hands
// every queued event, in order, to the listener (the game's ad manager) on
// the main thread. So no handler of the game ever runs on the network's
// thread, and none needs a lock.
//
// Until a network is installed the service has one that never fills: every
// load fails on the next frame (a device without adverts).
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ads/ad_network.h"
#include "platform/core/inplace_function.h"
#include "platform/core/world.h"

namespace keyrain::platform {

// Events in, from any thread; out on the main thread. Never allocates while
// fewer than its reserve are waiting.
class AdEventQueue final : public AdEventSink {
public:
    AdEventQueue();
    void Post(const AdEvent& event) override;
    // Hands every waiting event to `handle`, oldest first; events posted by a
    // handler wait for the next drain.
    void Drain(InplaceFunction<void(const AdEvent&)>& handle);

private:
    std::mutex m_;
    std::vector<AdEvent> waiting_;
    std::atomic<bool> anyWaiting_{false};  // set with waiting_, read without the lock
    std::vector<AdEvent> draining_;        // main thread only
};

class AdService final : public WorldSystem {
public:
    explicit AdService(World& world);
    ~AdService() override;

    FrameStage stage() const override { return FrameStage::AdNetwork; }
    void OnFrame(World& world, float dt) override;

    // Replaces the network (before the game starts using it).
    void Install(std::unique_ptr<AdNetwork> network);
    AdNetwork& network() { return *network_; }
    const AdNetwork& network() const { return *network_; }
    // Whether a real (or simulated) network is installed, not the empty one.
    bool installed() const { return installed_; }

    // Where the network posts; a test posts here what a network would.
    AdEventSink& queue() { return queue_; }
    // The game's handler of every event.
    void SetListener(InplaceFunction<void(const AdEvent&)> listener) {
        listener_ = std::move(listener);
    }

private:
    AdEventQueue queue_;
    // Declared after the queue: the network's thread stops before the queue goes.
    std::unique_ptr<AdNetwork> network_;
    InplaceFunction<void(const AdEvent&)> listener_;
    bool installed_ = false;
};

}  // namespace keyrain::platform
