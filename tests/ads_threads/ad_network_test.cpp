// The simulated ad network on the fixed-step clock: what each fill mode
// answers and when, shows, rewards and closings, all raised from the
// network's own thread and seen on the main thread only through the queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/ad_service.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/app/systems.h"
#include "platform/text/command_line.h"
#include "support/test_world.h"

namespace keyrain::platform {
namespace {

// Holds copies of the event's fields plus the circumstances of its delivery, so tests can check
// them after the frame that delivered it.
struct Seen {
    AdEventKind kind;
    AdId ad;
    double at;  // world time when the main thread got it
    // The thread the listener ran on, not the one that raised the event.
    std::thread::id thread;
};

// A world with a simulated network whose events are recorded as the frame drains them.
struct NetworkWorld {
    // The systems must exist before service() can look up the AdService. The listener captures
    // this, so the object has to stay where it was built.
    explicit NetworkWorld(const AdNetworkSettings& settings) {
        CreateSystems(tw.world);
        auto owned = std::make_unique<SimulatedAdNetwork>(settings);
        // Taken before the move below, after which the service owns the network.
        net = owned.get();
        service().Install(std::move(owned));
        service().SetListener([this](const AdEvent& e) {
            seen.push_back({e.kind, e.ad, tw.world.time(), std::this_thread::get_id()});
            // Only failures add a text, so an index into messages does not match the same index
            // into seen.
            if (e.kind == AdEventKind::LoadFailed || e.kind == AdEventKind::ShowFailed)
                messages.emplace_back(e.text());
        });
    }
    AdService& service() { return tw.world.system<AdService>(); }
    // The kinds seen for `ad`, in order.
    std::vector<AdEventKind> KindsOf(AdId ad) const {
        std::vector<AdEventKind> kinds;
        for (const Seen& s : seen)
            if (s.ad == ad) kinds.push_back(s.kind);
        return kinds;
    }
    // Loads an advert and lets its answer arrive. It waits for the plain latency and two more
    // frames, about 0.233 s at the default 0.2 s, which is too short for the Slow fill and its 2.5
    // s.
    AdId LoadedAd(AdFormat format) {
        const AdId ad = net->Load(format, "unit", {"kw"});
        tw.Run(net->settings().latency + 2.0 / 60);
        return ad;
    }

    testing::TestWorld tw;
    // Not owned: it points at the network held by the service in tw's world.
    SimulatedAdNetwork* net = nullptr;
    std::vector<Seen> seen;
    std::vector<std::string> messages;
};

using K = AdEventKind;

// Every mode must answer exactly once or not at all, and at the stated time. Slow keeps its own
// 2.5 s although the latency setting is the default.
TEST(AdNetwork, EachFillModeAnswersALoadAsItSaysAndWhen) {
    struct Case {
        AdFill fill;
        double answerAfter;  // seconds; < 0: never
        bool loaded;
    };
    const Case cases[] = {
        {AdFill::Always, 0.2, true},
        {AdFill::Never, 0.2, false},
        {AdFill::Slow, 2.5, true},
        {AdFill::Stalled, -1, false},
    };
    for (const Case& c : cases) {
        AdNetworkSettings settings;
        settings.fill = c.fill;
        NetworkWorld w(settings);
        // Moves the clock to 1/60 s before the load, which is the 1.0 / 60 that both time bounds
        // start from.
        w.tw.Frame();
        const AdId ad = w.net->Load(AdFormat::Interstitial, "unit", {"kw"});
        // Well past the slowest answer at 2.5 s, so an empty record means the load was left
        // unanswered, and a second answer would show up too.
        w.tw.Run(10);
        const std::string what = "fill " + std::to_string(int(c.fill));
        if (c.answerAfter < 0) {
            EXPECT_TRUE(w.seen.empty()) << what;
            continue;
        }
        ASSERT_EQ(w.seen.size(), 1u) << what;
        EXPECT_EQ(w.seen[0].kind, c.loaded ? K::Loaded : K::LoadFailed) << what;
        EXPECT_EQ(w.seen[0].ad, ad) << what;
        // Due at load time + delay, drained in the first frame at or after it.
        EXPECT_GE(w.seen[0].at, 1.0 / 60 + c.answerAfter - 1e-9) << what;
        // With a delay of 0.2 s the event must be seen between 0.2167 s and 0.2333 s, one frame
        // wide. The 1e-9 absorbs rounding in the summed frame times.
        EXPECT_LT(w.seen[0].at, 1.0 / 60 + c.answerAfter + 1.0 / 60 + 1e-9) << what;
        EXPECT_EQ(w.seen[0].thread, std::this_thread::get_id()) << what << ": main thread only";
        EXPECT_EQ(w.net->IsLoaded(ad), c.loaded) << what;
        if (!c.loaded) {
            EXPECT_EQ(w.messages.at(0), "No fill.") << what;
        }
    }
}

TEST(AdNetwork, FlakyFailsASeededShareTheSameWayEveryRun) {
    // Builds a fresh world for each call, so the seed is all that differs between runs. The result
    // has one letter per answer in order of arrival, L for loaded and F for failed.
    auto outcomes = [](std::int64_t seed) {
        AdNetworkSettings settings;
        settings.fill = AdFill::Flaky;
        settings.seed = seed;
        NetworkWorld w(settings);
        for (int i = 0; i < 40; ++i)
            w.net->Load(AdFormat::Banner, "unit", {});
        w.tw.Run(0.5);
        std::string out;
        for (const Seen& s : w.seen)
            out += s.kind == K::Loaded ? 'L' : 'F';
        return out;
    };
    const std::string a = outcomes(7);
    ASSERT_EQ(a.size(), 40u);
    EXPECT_EQ(a, outcomes(7)) << "same seed, same answers";
    EXPECT_NE(a, outcomes(8));
    const auto fails = std::count(a.begin(), a.end(), 'F');
    // Between 9 and 31 failures of 40 pass. The band is wide, yet the result is repeatable because
    // the seed is fixed.
    EXPECT_GT(fails, 8);
    EXPECT_LT(fails, 32);
}

// The reward is tied to the countdown and not to closing: the first advert runs out and is then
// closed, the second is closed after 1 s.
TEST(AdNetwork, ARewardedAdvertPaysOnlyWhenItsCountdownRunsOut) {
    AdNetworkSettings settings;
    NetworkWorld w(settings);
    const AdId ad = w.LoadedAd(AdFormat::Rewarded);
    w.net->Show(ad);
    w.tw.Frame();
    // A copy of the state at this moment; the later checks ask the network again to see time pass.
    AdScreen screen = w.net->screen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen.format, AdFormat::Rewarded);
    EXPECT_DOUBLE_EQ(screen.countdown, 5);
    EXPECT_FALSE(w.net->IsLoaded(ad)) << "a shown advert is used up";
    // Stops just short of the 5 s. The remaining 0.1 s is allowed 1.5 frames of slack, as time
    // moves in whole frames.
    w.tw.Run(4.9);
    EXPECT_FALSE(w.net->screen().earned);
    EXPECT_NEAR(w.net->screen().remaining(), 0.1, 1.5 / 60);
    // Brings the total to about 5.1 s, just past the end of the countdown.
    w.tw.Run(0.2);
    EXPECT_TRUE(w.net->screen().earned);
    w.net->Close(ad);
    w.tw.Frame();
    EXPECT_FALSE(w.net->screen());
    EXPECT_EQ(w.KindsOf(ad), (std::vector<K>{K::Loaded, K::Presented, K::Impression, K::Paid,
                                             K::Earned, K::Closed}));

    // Closed before its end: no reward.
    const AdId early = w.LoadedAd(AdFormat::Rewarded);
    w.net->Show(early);
    w.tw.Run(1);
    w.net->Close(early);
    // Runs beyond the point where the 5 s would have ended, to show that closing stops the
    // countdown for good and no late Earned follows.
    w.tw.Run(6);
    EXPECT_EQ(w.KindsOf(early),
              (std::vector<K>{K::Loaded, K::Presented, K::Impression, K::Paid, K::Closed}));
}

TEST(AdNetwork, ShowsThatCannotHappenFailAndDestroyedAdvertsGoQuiet) {
    struct Case {
        const char* what;
        bool failShow;
        bool loadFirst;
        const char* message;
    };
    const Case cases[] = {
        {"injected failure", true, true, "Show failed (injected)."},
        {"not loaded yet", false, false, "The ad is not ready."},
    };
    for (const Case& c : cases) {
        AdNetworkSettings settings;
        settings.failShow = c.failShow;
        NetworkWorld w(settings);
        // Without loadFirst no frame passes between Load and Show, so the advert is still waiting
        // for its answer when it is shown.
        const AdId ad = c.loadFirst ? w.LoadedAd(AdFormat::Interstitial)
                                    : w.net->Load(AdFormat::Interstitial, "unit", {});
        w.net->Show(ad);
        w.tw.Frame();
        ASSERT_FALSE(w.seen.empty()) << c.what;
        // Looks at the last event, because the advert that was loaded first has a Loaded event
        // before the failure.
        EXPECT_EQ(w.seen.back().kind, K::ShowFailed) << c.what;
        EXPECT_EQ(w.messages.back(), c.message) << c.what;
        EXPECT_FALSE(w.net->screen()) << c.what;
    }

    AdNetworkSettings settings;
    NetworkWorld w(settings);
    const AdId gone = w.net->Load(AdFormat::Rewarded, "unit", {});
    // Destroyed before its answer is due at 0.2 s. The second that follows would have delivered
    // it, so neither Loaded nor LoadFailed may appear.
    w.net->Destroy(gone);
    w.tw.Run(1);
    EXPECT_TRUE(w.KindsOf(gone).empty());
}

// Unlike the interstitial above, a banner shown too early does not need a second Show: the request
// is kept and takes effect once the load is done. An id of 0 stands for no banner.
TEST(AdNetwork, ABannerIsInSightOnlyWhileShownAndLoaded) {
    AdNetworkSettings settings;
    NetworkWorld w(settings);
    const AdId banner = w.net->Load(AdFormat::Banner, "unit", {});
    w.net->Show(banner);
    EXPECT_EQ(w.net->visibleBanner(), 0u) << "still loading";
    w.tw.Run(0.3);
    EXPECT_EQ(w.net->visibleBanner(), banner) << "shown as soon as it loaded";
    w.net->Hide(banner);
    EXPECT_EQ(w.net->visibleBanner(), 0u);
    // Hiding does not use the banner up, so it is back at once without another load.
    w.net->Show(banner);
    EXPECT_EQ(w.net->visibleBanner(), banner);
}

// A real SDK raises its events whenever it likes, not only while the frame waits for it.
TEST(AdNetwork, EventsPostedFromAnotherThreadAtAnyTimeArriveInOrderOnTheMainThread) {
    testing::TestWorld tw;
    CreateSystems(tw.world);
    AdService& service = tw.world.system<AdService>();
    // Written by the listener during a frame and read here, both on the main thread, so it needs
    // no lock although the events come from another one.
    std::vector<AdId> seen;
    service.SetListener([&](const AdEvent& e) { seen.push_back(e.ad); });
    constexpr AdId kEvents = 3000;
    std::thread sdk([&service] {
        // Ids count from 1, which is why the final check expects i + 1 at index i.
        for (AdId id = 1; id <= kEvents; ++id) {
            service.queue().Post({AdEventKind::Loaded, AdFormat::Banner, id});
            // Gives way after each 64 events, so that posting and draining have more chances to
            // interleave.
            if (id % 64 == 0) std::this_thread::yield();
        }
    });
    // The frame limit turns a lost event into a failed size check below instead of an endless
    // loop.
    for (int frame = 0; frame < 100000 && seen.size() < kEvents; ++frame)
        tw.Frame();
    // Must come before the ASSERT lines: leaving the test early with a joinable thread would end
    // the process.
    sdk.join();
    // Drains whatever was posted after the loop's last frame.
    tw.Frame();
    ASSERT_EQ(seen.size(), kEvents);
    for (AdId i = 0; i < kEvents; ++i)
        ASSERT_EQ(seen[i], i + 1) << "in the order they were raised";
}

// network() can be used even when installed() is false, so callers need no special case. Its
// failure goes through the same queue as a real answer and arrives a frame later, not from inside
// Load.
TEST(AdNetwork, WithoutANetworkEveryLoadFailsOnTheNextFrame) {
    testing::TestWorld tw;
    CreateSystems(tw.world);
    AdService& service = tw.world.system<AdService>();
    EXPECT_FALSE(service.installed());
    std::vector<AdEventKind> seen;
    service.SetListener([&](const AdEvent& e) { seen.push_back(e.kind); });
    const AdId ad = service.network().Load(AdFormat::Rewarded, "unit", {});
    EXPECT_TRUE(seen.empty()) << "never inside the call";
    tw.Frame();
    EXPECT_EQ(seen, std::vector<AdEventKind>{K::LoadFailed});
    EXPECT_FALSE(service.network().IsLoaded(ad));
}

TEST(AdNetwork, TheCommandLineSetsModeLatencyAndShowFailure) {
    struct Case {
        std::vector<std::string_view> args;
        bool ok, on;
        AdFill fill;
        double latency;
        bool failShow;
    };
    // Rows without a mode, or with "off", leave the network switched off and the other options at
    // their defaults. An unknown mode makes the whole parse fail.
    const Case cases[] = {
        {{}, true, false, AdFill::Always, 0.2, false},
        {{"--ads", "off"}, true, false, AdFill::Always, 0.2, false},
        {{"--ads", "stalled"}, true, true, AdFill::Stalled, 0.2, false},
        {{"--ads", "flaky", "--ads-latency", "1.5", "--ads-show-fail"},
         true,
         true,
         AdFill::Flaky,
         1.5,
         true},
        {{"--ads", "sometimes"}, false, false, AdFill::Always, 0.2, false},
    };
    for (const Case& c : cases) {
        CommandLine cli("k");
        AdOptions options;
        // Declared before Parse, which then fills options with the values it finds.
        options.Declare(cli);
        const Status parsed = cli.Parse(c.args);
        // The message prints the mode word, args[1], and guards the row with no arguments, which
        // has no such element.
        ASSERT_EQ(static_cast<bool>(parsed), c.ok) << (c.args.empty() ? "" : c.args[1]);
        if (!c.ok) {
            // The error has to quote the word it rejected; the option values are not compared
            // after a failed parse.
            EXPECT_NE(parsed.error().find("sometimes"), std::string::npos);
            continue;
        }
        EXPECT_EQ(options.on, c.on);
        EXPECT_EQ(options.network.fill, c.fill);
        EXPECT_DOUBLE_EQ(options.network.latency, c.latency);
        EXPECT_EQ(options.network.failShow, c.failShow);
    }
}

}  // namespace
}  // namespace keyrain::platform
