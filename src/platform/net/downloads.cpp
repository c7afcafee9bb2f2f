/*
 * Fetches https resources in the background and hands the results over on the frame. Get records
 * an entry in live_ and gives the request to the client's own asynchronous Start, or to a worker
 * thread when Start declines. Either way the response lands in arrived_ under the mutex, and
 * OnFrame moves it into its entry, where Find can see it. live_ itself is used without the lock by
 * Get, Find and Release, so these and OnFrame belong on one thread.
 */
#include "platform/net/downloads.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace keyrain::platform {

std::string_view OutcomeName(HttpOutcome outcome) {
    switch (outcome) {
        case HttpOutcome::Ok:
            return "ok";
        case HttpOutcome::HttpError:
            return "HTTP error";
        case HttpOutcome::NetworkError:
            return "network error";
        case HttpOutcome::TimedOut:
            return "timed out";
        case HttpOutcome::TooLarge:
            return "too large";
        case HttpOutcome::Refused:
            return "refused";
        case HttpOutcome::Cancelled:
            return "cancelled";
    }
    // Reached only by a value outside the enumerators above.
    return "unknown";
}

bool IsHttpsUrl(std::string_view url) {
    constexpr std::string_view kScheme = "https://";
    // A bare scheme is turned down here, which also guarantees that the character after it exists.
    if (url.size() <= kScheme.size()) return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
    const char host = url[kScheme.size()];
    // One of these right after the scheme means that the host is empty.
    return host != '/' && host != '?' && host != '#';
}

Downloads::~Downloads() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so that the worker cannot miss it between testing its condition and
        // going to sleep.
        stopping_ = true;
        for (Job& job : queue_)
            job.cancel->store(true);
    }
    // Reaches the job the worker may be running, which is no longer in queue_; without it the join
    // below could wait for a whole transfer.
    for (Entry& e : live_)
        e.cancel->store(true);
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

DownloadId Downloads::Get(std::string url, const HttpLimits& limits) {
    const DownloadId id = nextId_++;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    // The entry comes before the request, so even a response delivered at once finds it at the
    // next OnFrame.
    live_.push_back({id, cancel, false, {}});
    HttpClient* client = world_.services().http;
    if (!client || !IsHttpsUrl(url)) {
        HttpResponse refused;
        refused.outcome = client ? HttpOutcome::Refused : HttpOutcome::NetworkError;
        refused.error = client ? "only https addresses are fetched: " + url
                               : std::string("this device has no network client");
        // A refusal takes the same way as a real response, so callers see it through Find after
        // the next OnFrame, not at once.
        Deliver(id, std::move(refused));
        return id;
    }
    // url and cancel are passed without moving, since the fallback below needs them when Start
    // returns false.
    if (client->Start(url, limits, cancel,
                      [this, id](HttpResponse response) { Deliver(id, std::move(response)); }))
        return id;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({id, std::move(url), limits, client, std::move(cancel)});
        // The thread is started by the first request that needs it and then kept for later ones.
        if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
    }
    wake_.notify_one();
    return id;
}

void Downloads::Deliver(DownloadId id, HttpResponse response) {
    std::lock_guard lock(mutex_);
    arrived_.push_back({id, std::move(response)});
    // Set after the push and under the lock, so a frame that sees the flag finds the response.
    anyArrived_.store(true, std::memory_order_release);
}

void Downloads::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // The transfer runs unlocked, so Get, Release and OnFrame do not wait for it.
        lock.unlock();
        HttpResponse response;
        // Release may have canceled the job after it left the queue.
        if (job.cancel->load()) {
            response.outcome = HttpOutcome::Cancelled;
            response.error = "released before it started";
        } else {
            response = job.client->Get(job.url, job.limits, *job.cancel);
        }
        lock.lock();
        arrived_.push_back({job.id, std::move(response)});
        anyArrived_.store(true, std::memory_order_release);
    }
}

void Downloads::OnFrame(World& /*world*/, float /*dt*/) {
    if (!anyArrived_.load(std::memory_order_acquire)) return;  // the frame takes no lock
    std::lock_guard lock(mutex_);
    // Cleared under the lock together with emptying arrived_; a response pushed later sets it
    // again for the next frame. The mutex already gives the ordering, so relaxed is enough.
    anyArrived_.store(false, std::memory_order_relaxed);
    if (arrived_.empty()) return;
    for (Arrival& a : arrived_)
        if (Entry* e = Live(a.id)) {
            e->response = std::move(a.response);
            e->arrived = true;
        }
    arrived_.clear();
}

Downloads::Entry* Downloads::Live(DownloadId id) {
    auto it = std::find_if(live_.begin(), live_.end(), [id](const Entry& e) { return e.id == id; });
    return it == live_.end() ? nullptr : &*it;
}

// Null means either still under way or unknown. The pointer is into live_, so do not keep it
// across a Get or Release.
const HttpResponse* Downloads::Find(DownloadId id) const {
    for (const Entry& e : live_)
        if (e.id == id) return e.arrived ? &e.response : nullptr;
    return nullptr;
}

void Downloads::Release(DownloadId id) {
    Entry* e = Live(id);
    if (!e) return;
    // The job shares ownership of this flag, so a running transfer can still read it after the
    // entry is erased.
    e->cancel->store(true);
    {
        std::lock_guard lock(mutex_);
        std::erase_if(queue_, [id](const Job& job) { return job.id == id; });
    }
    live_.erase(live_.begin() + (e - live_.data()));
}

DownloadTicket& DownloadTicket::operator=(DownloadTicket&& other) noexcept {
    if (this != &other) {
        // Lets go of the download held so far before taking over the other's. The exchanges leave
        // the other ticket empty, so it cannot release the same download again.
        Reset();
        downloads_ = std::exchange(other.downloads_, nullptr);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void DownloadTicket::Reset() {
    if (downloads_) downloads_->Release(id_);
    downloads_ = nullptr;
    id_ = 0;
}

}  // namespace keyrain::platform
