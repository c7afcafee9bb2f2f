// The house advert against a real HTTPS server on 127.0.0.1 (house_ad_server.py)
// through the backend's own client: what the client makes of each kind of
// answer, and what the player sees of it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "ads/ads_system.h"
#include "ads/https_server.h"
#include "ads/png_bytes.h"
#include "platform/app/backend.h"
#include "platform/device/device.h"
#include "platform/net/downloads.h"
#include "platform/render/image.h"
#include "platform/render/label.h"
#include "platform/render/texture.h"
#include "support/game/game_fixture.h"

namespace keyrain {
namespace {

using platform::HttpLimits;
using platform::HttpOutcome;

// Runs a real client against one local HTTPS server, first by itself and then as the source of the
// advert in a game world. The server is started once and shared by the whole suite, while each
// test builds its own set of services that accepts the server's certificate. The direct tests
// check outcome, status and body size; the panel test hands the same client to the world and
// follows the files as far as the opened link.
class HouseAdHttps : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new testing::HttpsTestServer(testing::PngBytes(64, 48, {40, 200, 255, 255}));
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so a server that did not start is
        // reported by its own error instead of by confusing download results.
        ASSERT_EQ(server_->error(), "");
        platform::ServiceOptions options;
        options.trustedCertificates = server_->certificate();
        auto made = platform::backend::CreateServices(options);
        ASSERT_TRUE(made) << made.error();
        services_ = std::move(made).value();
        ASSERT_NE(services_.http, nullptr);
    }
    // The flag is local and stays false, so a request made through this helper cannot be
    // cancelled; the cancellation test calls the client directly.
    platform::HttpResponse Get(const std::string& url, HttpLimits limits = {2000, 4000, 65536}) {
        const std::atomic<bool> cancel{false};
        return services_.http->Get(url, limits, cancel);
    }

    static testing::HttpsTestServer* server_;
    platform::ServiceSet services_;
};
testing::HttpsTestServer* HouseAdHttps::server_ = nullptr;

TEST_F(HouseAdHttps, EachKindOfAnswerEndsAsItShould) {
    const std::string closed = "https://127.0.0.1:" + std::to_string(testing::ClosedPort()) + "/";
    struct Case {
        std::string url;
        HttpLimits limits;
        HttpOutcome outcome;
        // The status that had arrived before the request ended, even if it then failed: 200 for a
        // stalled or oversized body, 302 for the refused redirect, 0 when no answer came at all.
        long status;
        // A failed request must hand over no partial body, hence 0. The 28 is the length of "Tile
        // Party_com.keyrain.party": 10 + 1 + 17.
        std::size_t bytes;
    };
    const HttpLimits normal{2000, 4000, 65536};
    const Case cases[] = {
        {server_->base("ok") + "ad_content.txt", normal, HttpOutcome::Ok, 200, 28},
        {server_->base("nologo") + "ad_logo.png", normal, HttpOutcome::HttpError, 404, 0},
        {closed + "ad_logo.png", normal, HttpOutcome::NetworkError, 0, 0},
        // Four pieces 0.15 s apart: slow, and still inside its time.
        {server_->base("slow") + "ad_content.txt", normal, HttpOutcome::Ok, 200, 28},
        {server_->base("stall") + "ad_content.txt",
         {2000, 600, 65536},
         HttpOutcome::TimedOut,
         200,
         0},
        {server_->base("big") + "ad_logo.png", normal, HttpOutcome::TooLarge, 200, 0},
        {server_->base("bigstream") + "ad_logo.png", normal, HttpOutcome::TooLarge, 200, 0},
        {server_->base("redirect") + "ad_logo.png", normal, HttpOutcome::Refused, 302, 0},
        {"http://127.0.0.1:1/ok/ad_logo.png", normal, HttpOutcome::Refused, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const auto started = std::chrono::steady_clock::now();
        const platform::HttpResponse r = Get(c.url, c.limits);
        EXPECT_EQ(r.outcome, c.outcome) << r.error;
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body.size(), c.bytes);
        // Success and an error text exclude each other: a failure must explain itself and a
        // success must leave the text empty.
        EXPECT_EQ(r.ok(), r.error.empty());
        // A stalled server is given up on near its limit, not after the server's own 30 s.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(6));
    }
    // The redirect to plain http was never followed.
    EXPECT_EQ(server_->requests().find("http /"), std::string::npos) << server_->requests();
}

TEST_F(HouseAdHttps, AnUntrustedCertificateIsRefused) {
    platform::ServiceOptions options;  // the system's certificates only
    auto plain = platform::backend::CreateServices(options);
    ASSERT_TRUE(plain);
    const std::atomic<bool> cancel{false};
    // The first test gets Ok from this same address, so the server is known to answer. The
    // rejected handshake yields the same outcome as a closed port.
    const auto r = plain.value().http->Get(server_->base("ok") + "ad_content.txt", {}, cancel);
    EXPECT_EQ(r.outcome, HttpOutcome::NetworkError) << r.error;
}

TEST_F(HouseAdHttps, ACancelledDownloadEndsAtOnce) {
    std::atomic<bool> cancel{false};
    // The pause lets the request get under way first. The 20000 limit below is far longer, so the
    // flag ends the wait and not the timeout.
    std::thread stopper([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel = true;
    });
    const auto r =
        services_.http->Get(server_->base("stall") + "ad_logo.png", {2000, 20000, 65536}, cancel);
    // Joined before anything can leave the test: the thread refers to the local flag, and
    // destroying a joinable thread would terminate the program.
    stopper.join();
    EXPECT_EQ(r.outcome, HttpOutcome::Cancelled) << r.error;
}

// The whole advert in a game world, from the server to the panel and the link.
struct ShownCase {
    std::string mode;
    bool shown;
    std::string link;  // opened by Install
    // False when the logo fails, because the text is requested only after the logo has arrived.
    bool textAsked;
};

TEST_F(HouseAdHttps, ThePanelShowsOnlyWhatArrivedWhole) {
    const ShownCase cases[] = {
        {"ok", true, "market://details?id=com.keyrain.party", true},
        {"newline", true, "market://details?id=com.keyrain.party", true},
        {"nounder", false, "", true},
        {"nologo", false, "", false},
    };
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.mode);
        // Declared before the world, which keeps a pointer to it, so it is destroyed after the
        // world.
        platform::Device device(std::make_unique<platform::RecordingLinkOpener>());
        device.SetKind(platform::DeviceKind::Android);
        testing::GameFixture g({testing::ChartText(100, testing::SingleTiles(4))});
        g.world().services().http = services_.http.get();
        g.world().services().device = &device;
        g.scene.menu->SetActive(true);
        AdsSystem& ads = *g.scene.houseAd;
        ads.urlAds = server_->base(c.mode);
        ads.CheckADS();
        // Real time passes on the worker; the frames only poll.
        for (int frame = 0; frame < 600 && ads.IsRoutineRunning("Download"); ++frame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            g.tw.Frame();
        }
        // Set for failed adverts as well: it says the attempt is over, not that there is something
        // to show.
        EXPECT_TRUE(AdsSystem::isLoadDone);
        EXPECT_EQ(ads.PanelActive->activeSelf(), c.shown);
        EXPECT_EQ(ads.isAdsDone, c.shown);
        const std::string log = server_->requests();
        EXPECT_NE(log.find("https /" + c.mode + "/ad_logo.png"), std::string::npos);
        EXPECT_EQ(log.find("https /" + c.mode + "/ad_content.txt") != std::string::npos,
                  c.textAsked);
        if (!c.shown) continue;
        EXPECT_EQ(ads.adName->text(), "Tile Party");
        ASSERT_NE(ads.adLogo->texture(), nullptr);
        // The width of the PNG given to the server when the suite starts, so the texture really
        // came over the connection.
        EXPECT_EQ(ads.adLogo->texture()->width(), 64);
        ads.ButtonInstall();
        auto& opener = static_cast<platform::RecordingLinkOpener&>(device.opener());
        // Each case has a new device, so the list holds just this press. In the "newline" case the
        // link must come out without the line break.
        EXPECT_EQ(opener.opened, std::vector<std::string>{c.link});
    }
}

}  // namespace
}  // namespace keyrain
