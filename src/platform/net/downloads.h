// Downloads for game code: a GET is started on the main thread, performed on
// a worker thread of its own by the backend's HttpClient (world.services().http),
// and its result is handed over at FrameStage::Downloads, so game code polls
// it once per frame and never waits or locks.
//
// A frame with nothing arriving takes a lock and allocates nothing. The worker
// starts with the first request. Requests run one after the other, in order.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/world.h"
#include "platform/net/http_client.h"

namespace keyrain::platform {

using DownloadId = std::uint64_t;  // 0 is no download

class Downloads final : public WorldSystem {
public:
    explicit Downloads(World& world) : world_(world) {}
    // Cancels what is still running and waits for the worker.
    ~Downloads() override;
    Downloads(const Downloads&) = delete;
    Downloads& operator=(const Downloads&) = delete;

    FrameStage stage() const override { return FrameStage::Downloads; }
    void OnFrame(World& world, float dt) override;

    // Starts a GET of `url`. An address that is not https, or a world with no
    // HTTP client, fails too, at the next Downloads stage like any other.
    DownloadId Get(std::string url, const HttpLimits& limits);
    // The result once it has arrived (at a Downloads stage), else null. Valid
    // until the download is released.
    const HttpResponse* Find(DownloadId id) const;
    // Forgets a download; one still running is cancelled.
    void Release(DownloadId id);
    // Downloads started and not yet released.
    std::size_t liveCount() const { return live_.size(); }

private:
    struct Job {
        DownloadId id = 0;
        std::string url;
        HttpLimits limits;
        HttpClient* client = nullptr;
        std::shared_ptr<std::atomic<bool>> cancel;
    };
    struct Entry {
        DownloadId id = 0;
        std::shared_ptr<std::atomic<bool>> cancel;
        bool arrived = false;
        HttpResponse response;
    };
    struct Arrival {
        DownloadId id = 0;
        HttpResponse response;
    };
    void Work();
    void Deliver(DownloadId id, HttpResponse response);
    Entry* Live(DownloadId id);

    World& world_;
    DownloadId nextId_ = 1;
    std::vector<Entry> live_;  // main thread only

    std::mutex mutex_;  // guards what follows, shared with the worker
    std::condition_variable wake_;
    std::deque<Job> queue_;
    std::vector<Arrival> arrived_;
    std::atomic<bool> anyArrived_{false};  // set with arrived_, read without the lock
    bool stopping_ = false;
    std::thread worker_;
};

// Owns one download and releases it when it goes (a routine that ends early
// leaves nothing behind). The Downloads system must outlive it.
class DownloadTicket {
public:
    DownloadTicket() = default;
    DownloadTicket(Downloads& downloads, DownloadId id) : downloads_(&downloads), id_(id) {}
    ~DownloadTicket() { Reset(); }
    DownloadTicket(DownloadTicket&& other) noexcept { *this = std::move(other); }
    DownloadTicket& operator=(DownloadTicket&& other) noexcept;
    DownloadTicket(const DownloadTicket&) = delete;
    DownloadTicket& operator=(const DownloadTicket&) = delete;

    // Null until the result has arrived.
    const HttpResponse* result() const { return downloads_ ? downloads_->Find(id_) : nullptr; }
    void Reset();

private:
    Downloads* downloads_ = nullptr;
    DownloadId id_ = 0;
};

}  // namespace keyrain::platform
