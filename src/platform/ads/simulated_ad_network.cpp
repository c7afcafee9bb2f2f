/*
 * Turns main-thread calls into jobs with a due time and performs them against a table of adverts,
 * posting the resulting events to the sink. Load, Show, Close and Initialise just queue a job;
 * Advance moves the clock, wakes the network's thread and waits while it works through what is
 * due. Without threads Advance performs the same jobs itself. The tables and the sink are guarded
 * by m_, while the clock and the earliest due time are atomics that Advance reads first. The sink
 * must be set before Initialise, because an event raised without one is lost.
 */
#include "platform/ads/simulated_ad_network.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/portable.h"
#include "platform/text/command_line.h"

namespace keyrain::platform {

namespace {

bool FullScreen(AdFormat format) {
    return format != AdFormat::Banner;
}

}  // namespace

// SetMode chooses the fill rule and the other options write separate fields, so their order on the
// command line does not matter. The lambda captures this, so the object has to stay in place until
// parsing is over.
void AdOptions::Declare(CommandLine& cli) {
    cli.Custom("--ads", "MODE",
               "adverts on a simulated network that fills always, never, flaky (a seeded share "
               "fails), slow or stalled (never answers); off (the default) shows none",
               [this](std::string_view mode) { return SetMode(mode); });
    // Slow mode takes its delay from slowSeconds and stalled mode answers nothing, so this value
    // has no effect in either.
    cli.Number("--ads-latency", "SECONDS", "how long the ad network takes to answer a load",
               network.latency, 0, 60);
    cli.Flag("--ads-show-fail", "every advert fails to show", network.failShow);
    cli.Int("--ads-seed", "N", "the seed of the flaky network's draws", network.seed, 0, INT64_MAX);
    cli.Flag("--ads-debug", "show the adverts' debug panel (F2 switches it too)", debugPanel);
}

// An empty string means success. An unknown mode returns its message before anything is changed.
std::string AdOptions::SetMode(std::string_view mode) {
    struct Mode {
        std::string_view name;
        AdFill fill;
    };
    static constexpr Mode kModes[] = {{"always", AdFill::Always},
                                      {"never", AdFill::Never},
                                      {"flaky", AdFill::Flaky},
                                      {"slow", AdFill::Slow},
                                      {"stalled", AdFill::Stalled}};
    // "off" has no AdFill of its own: it clears the switch and leaves the fill rule as it was.
    if (mode == "off") {
        on = false;
        return {};
    }
    for (const Mode& m : kModes)
        if (m.name == mode) {
            on = true;
            network.fill = m.fill;
            return {};
        }
    return "unknown advert mode \"" + std::string(mode) +
           "\" (off, always, never, flaky, slow or stalled)";
}

SimulatedAdNetwork::SimulatedAdNetwork(const AdNetworkSettings& settings)
    : settings_(settings), random_(static_cast<std::uint64_t>(settings.seed)) {
    // Room for 32, not a limit: beyond it the vectors grow and move, so no pointer into them may
    // be kept across a Load.
    ads_.reserve(32);
    jobs_.reserve(32);
    // Where there are no threads (a browser build), Advance performs the jobs itself.
    if (kHasThreads) thread_ = std::thread([this] { Run(); });
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    {
        // The flag is set under the lock so the thread cannot miss it between testing its
        // condition and falling asleep. Jobs still queued are dropped, because Run tests stop_
        // before it performs anything.
        std::lock_guard lock(m_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SimulatedAdNetwork::SetSink(AdEventSink* sink) {
    std::lock_guard lock(m_);
    sink_ = sink;
}

void SimulatedAdNetwork::Initialise() {
    std::lock_guard lock(m_);
    // Due at the current clock, but nobody is notified here: the next Advance wakes the thread for
    // it.
    Schedule(JobKind::Initialise, 0, now_);
}

// Ids count up from 1, which keeps 0 free for "no advert". With the clock at 10 s and the default
// settings, the answer falls due at 10.2 s, or at 12.5 s in Slow.
AdId SimulatedAdNetwork::Load(AdFormat format, std::string_view /*unitId*/,
                              const AdRequest& /*request*/) {
    std::lock_guard lock(m_);
    const AdId id = nextId_++;
    ads_.push_back({id, format});
    ++loads_[static_cast<std::size_t>(format)];
    switch (settings_.fill) {
        // With no job queued no event follows, and IsLoaded stays false.
        case AdFill::Stalled:
            break;
        case AdFill::Slow:
            Schedule(JobKind::Answer, id, now_ + settings_.slowSeconds);
            break;
        // Always, Never and Flaky wait equally long; Perform decides between fill and failure when
        // the answer falls due.
        default:
            Schedule(JobKind::Answer, id, now_ + settings_.latency);
    }
    return id;
}

// False again once a full-screen advert is showing. A banner stays Loaded while it is in sight.
bool SimulatedAdNetwork::IsLoaded(AdId id) const {
    std::lock_guard lock(m_);
    const Ad* ad = Find(id);
    return ad && ad->state == State::Loaded;
}

void SimulatedAdNetwork::Show(AdId id) {
    std::lock_guard lock(m_);
    Ad* ad = Find(id);
    if (!ad) return;
    if (!FullScreen(ad->format)) {
        ad->visible = true;  // in sight once it has loaded
        return;
    }
    // Queued whatever the advert's state: Perform checks it and answers with ShowFailed if the
    // advert is not ready.
    Schedule(JobKind::Present, id, now_);
}

void SimulatedAdNetwork::Hide(AdId id) {
    std::lock_guard lock(m_);
    if (Ad* ad = Find(id)) ad->visible = false;
}

// Jobs queued for the advert stay behind and do nothing when Perform fails to find it. Destroying
// the advert on screen raises no Closed.
void SimulatedAdNetwork::Destroy(AdId id) {
    std::lock_guard lock(m_);
    std::erase_if(ads_, [id](const Ad& ad) { return ad.id == id; });
}

void SimulatedAdNetwork::Close(AdId id) {
    std::lock_guard lock(m_);
    // Perform tests the state again, since two calls before the next Advance queue two jobs and
    // Closed must be raised once.
    if (const Ad* ad = Find(id); ad && ad->state == State::Showing)
        Schedule(JobKind::Close, id, now_);
}

AdScreen SimulatedAdNetwork::screen() const {
    std::lock_guard lock(m_);
    for (const Ad& ad : ads_)
        if (ad.state == State::Showing)
            return {ad.id, ad.format, now_ - ad.shownAt,
                    ad.format == AdFormat::Rewarded ? settings_.rewardedSeconds : 0, ad.earned};
    return {};
}

// If several banners qualify, the one loaded first wins, as ads_ keeps load order.
AdId SimulatedAdNetwork::visibleBanner() const {
    std::lock_guard lock(m_);
    for (const Ad& ad : ads_)
        if (ad.visible && ad.state == State::Loaded) return ad.id;
    return 0;
}

int SimulatedAdNetwork::loadsOf(AdFormat format) const {
    std::lock_guard lock(m_);
    return loads_[static_cast<std::size_t>(format)];
}

void SimulatedAdNetwork::Advance(double now) {
    // Only this thread moves the clock, so a frame with nothing due takes no lock.
    const double t = std::max(now_.load(std::memory_order_relaxed), now);
    // The larger of the two times is stored, so the clock never runs backwards.
    now_.store(t, std::memory_order_relaxed);
    if (t < firstDue_.load(std::memory_order_acquire)) return;
    std::unique_lock lock(m_);
    // Asked again under the lock, as the thread may have taken the job by itself in the meantime.
    if (!HasDueJob()) return;
    if (!thread_.joinable()) {
        PerformDue();
        return;
    }
    wake_.notify_one();
    // Waiting lets go of m_, which is what lets the thread in. On return the due events are
    // already posted, so the caller can drain them in the same frame.
    idle_.wait(lock, [this] { return !busy_ && !HasDueJob(); });
}

// This can only lower firstDue_; PerformDue raises it again.
void SimulatedAdNetwork::Schedule(JobKind kind, AdId ad, double due) {
    jobs_.push_back({due, nextOrder_++, kind, ad});
    if (due < firstDue_.load(std::memory_order_relaxed))
        firstDue_.store(due, std::memory_order_release);
}

bool SimulatedAdNetwork::HasDueJob() const {
    const double now = now_.load(std::memory_order_relaxed);
    return std::any_of(jobs_.begin(), jobs_.end(), [now](const Job& j) { return j.due <= now; });
}

void SimulatedAdNetwork::Run() {
    std::unique_lock lock(m_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || HasDueJob(); });
        if (stop_) return;
        busy_ = true;
        PerformDue();
        busy_ = false;
        idle_.notify_all();
    }
}

void SimulatedAdNetwork::PerformDue() {
    // The earliest due job first; a job may schedule another due at once.
    while (HasDueJob()) {
        auto next = std::min_element(jobs_.begin(), jobs_.end(), [](const Job& a, const Job& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        // Copied and erased before it is performed, because Perform may schedule another job and
        // so move the vector's elements.
        const Job job = *next;
        jobs_.erase(next);
        Perform(job);
    }
    // What is left is due later. With no jobs this stays at infinity, and Advance returns early
    // until something is scheduled.
    double first = kNever;
    for (const Job& j : jobs_)
        first = std::min(first, j.due);
    firstDue_.store(first, std::memory_order_release);
}

void SimulatedAdNetwork::Perform(const Job& job) {
    // This job carries advert 0, which Find would not find, so it is handled before the lookup.
    if (job.kind == JobKind::Initialise) {
        if (sink_) sink_->Post({AdEventKind::Initialised});
        return;
    }
    Ad* ad = Find(job.ad);
    if (!ad) return;  // destroyed meanwhile: nothing more for it
    switch (job.kind) {
        case JobKind::Answer: {
            // Flaky draws once per answer, in the order answers fall due, so a seed repeats its
            // pattern. Against a share of 0.5, a draw of 0.3 fails and one of 0.5 fills.
            const bool fill = settings_.fill == AdFill::Never ? false
                              : settings_.fill == AdFill::Flaky
                                  ? random_.Value() >= settings_.flakyFailure
                                  : true;
            ad->state = fill ? State::Loaded : State::Failed;
            if (fill)
                Raise(AdEventKind::Loaded, *ad);
            else
                Raise(AdEventKind::LoadFailed, *ad, "No fill.");
            break;
        }
        case JobKind::Present:
            // A loaded advert that is refused is spent: it becomes Done, and the game has to load
            // another.
            if (ad->state != State::Loaded || settings_.failShow || Showing()) {
                const std::string_view why = settings_.failShow ? "Show failed (injected)."
                                             : ad->state != State::Loaded
                                                 ? "The ad is not ready."
                                                 : "Another ad is showing.";
                ad->state = State::Done;
                Raise(AdEventKind::ShowFailed, *ad, why);
                break;
            }
            ad->state = State::Showing;
            ad->shownAt = now_;
            Raise(AdEventKind::Presented, *ad);
            Raise(AdEventKind::Impression, *ad);
            Raise(AdEventKind::Paid, *ad);
            // Counted from the clock at presentation: shown at 3 s with a 5 s countdown, the
            // reward falls due at 8 s.
            if (ad->format == AdFormat::Rewarded || ad->format == AdFormat::RewardedInterstitial)
                Schedule(JobKind::Earn, ad->id, now_ + settings_.rewardedSeconds);
            break;
        case JobKind::Earn:
            if (ad->state != State::Showing) break;  // closed before its end: no reward
            // The state stays Showing, so the advert remains on screen after its reward until it
            // is closed.
            ad->earned = true;
            Raise(AdEventKind::Earned, *ad, {}, 1);
            break;
        case JobKind::Close:
            if (ad->state != State::Showing) break;
            ad->state = State::Done;
            Raise(AdEventKind::Closed, *ad);
            break;
        case JobKind::Initialise:
            break;
    }
}

// Post runs with m_ held, so a sink that called back into the network would deadlock; it should
// store the event and return.
void SimulatedAdNetwork::Raise(AdEventKind kind, const Ad& ad, std::string_view message,
                               double amount) {
    if (!sink_) return;
    AdEvent event{kind, ad.format, ad.id, amount};
    event.SetText(message);
    sink_->Post(event);
}

bool SimulatedAdNetwork::Showing() const {
    return std::any_of(ads_.begin(), ads_.end(),
                       [](const Ad& ad) { return ad.state == State::Showing; });
}

// Null for an unknown or destroyed id. The pointer leads into ads_, so it is good only under m_
// and until adverts are added or erased.
SimulatedAdNetwork::Ad* SimulatedAdNetwork::Find(AdId id) {
    auto it = std::find_if(ads_.begin(), ads_.end(), [id](const Ad& ad) { return ad.id == id; });
    return it == ads_.end() ? nullptr : &*it;
}

const SimulatedAdNetwork::Ad* SimulatedAdNetwork::Find(AdId id) const {
    return const_cast<SimulatedAdNetwork*>(this)->Find(id);
}

}  // namespace keyrain::platform
