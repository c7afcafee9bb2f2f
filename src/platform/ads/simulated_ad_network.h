// Our own ad network, for the desktop and for tests: it fills requests by a
// chosen rule after a chosen latency and raises every event from a thread of
// its own, as a phone's SDK does. Answers fall due on the frame clock handed
// to Advance, so the same settings give the same run on a fixed step.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/ad_network.h"
#include "platform/core/random.h"

namespace keyrain::platform {

class CommandLine;

enum class AdFill : std::uint8_t {
    Always,   // every load fills after the latency
    Never,    // every load fails after the latency ("no fill")
    Flaky,    // a seeded share of loads fails
    Slow,     // every load fills, after slowSeconds
    Stalled,  // no load is ever answered
};

struct AdNetworkSettings {
    AdFill fill = AdFill::Always;
    double latency = 0.2;        // seconds from a load to its answer
    double slowSeconds = 2.5;    // the answer's delay in Slow
    double flakyFailure = 0.5;   // the share of loads that fail in Flaky
    std::int64_t seed = 1;       // Flaky's draws
    bool failShow = false;       // every show fails ("injected")
    double rewardedSeconds = 5;  // a rewarded advert's countdown
};

// The adverts' command-line options: off, or on a simulated network of a fill mode.
struct AdOptions {
    bool on = false;
    AdNetworkSettings network;
    bool debugPanel = false;

    // Declares --ads MODE, --ads-latency S, --ads-show-fail, --ads-seed N, --ads-debug.
    void Declare(CommandLine& cli);
    // "off", "always", "never", "flaky", "slow" or "stalled"; an error message otherwise.
    std::string SetMode(std::string_view mode);
};

class SimulatedAdNetwork final : public AdNetwork {
public:
    explicit SimulatedAdNetwork(const AdNetworkSettings& settings);
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    void SetSink(AdEventSink* sink) override;
    void Initialise() override;
    AdId Load(AdFormat format, std::string_view unitId, const AdRequest& request) override;
    bool IsLoaded(AdId ad) const override;
    void Show(AdId ad) override;
    void Hide(AdId ad) override;
    void Destroy(AdId ad) override;
    void Close(AdId ad) override;
    AdScreen screen() const override;
    AdId visibleBanner() const override;
    void Advance(double now) override;

    const AdNetworkSettings& settings() const { return settings_; }
    // Loads asked for so far, per format (tests read it).
    int loadsOf(AdFormat format) const;

private:
    enum class State : std::uint8_t { Loading, Loaded, Failed, Showing, Done };
    struct Ad {
        AdId id = 0;
        AdFormat format = AdFormat::Banner;
        State state = State::Loading;
        double shownAt = 0;
        bool earned = false;
        bool visible = false;  // a banner in sight
    };
    enum class JobKind : std::uint8_t { Initialise, Answer, Present, Earn, Close };
    struct Job {
        double due = 0;
        std::uint64_t order = 0;  // jobs due together run in the order they were made
        JobKind kind = JobKind::Answer;
        AdId ad = 0;
    };

    void Schedule(JobKind kind, AdId ad, double due);  // m_ held
    bool HasDueJob() const;                            // m_ held
    void Run();                                        // the network's thread
    // Every due job (m_ held), on the network's thread, or in Advance where there is none.
    void PerformDue();
    void Perform(const Job& job);  // m_ held, on the network's thread
    void Raise(AdEventKind kind, const Ad& ad, std::string_view message = {}, double amount = 0);
    bool Showing() const;  // a full-screen advert is up (m_ held)
    Ad* Find(AdId id);
    const Ad* Find(AdId id) const;

    const AdNetworkSettings settings_;
    mutable std::mutex m_;
    std::condition_variable wake_;  // the thread: a job fell due, or stop
    std::condition_variable idle_;  // the main thread: no due job is left
    AdEventSink* sink_ = nullptr;
    std::vector<Ad> ads_;
    std::vector<Job> jobs_;
    std::array<int, kAdFormatCount> loads_{};
    // The clock, moved by Advance on the main thread only; and the earliest
    // job's due time (m_ held to change), so Advance can tell without the
    // lock that nothing is due.
    static constexpr double kNever = std::numeric_limits<double>::infinity();
    std::atomic<double> now_{0};
    std::atomic<double> firstDue_{kNever};
    std::uint64_t nextOrder_ = 0;
    AdId nextId_ = 1;
    bool busy_ = false;  // the thread is performing jobs it took
    bool stop_ = false;
    Random random_;
    std::thread thread_;  // last: it starts once everything above is made
};

}  // namespace keyrain::platform
