// The house advert in the game world on the fixed clock, its server played by
// a scripted client: the order of the files, the wait counter, when the panel
// may open and what a bad logo or text leaves on screen.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <span>
#include <thread>

#include "ads/ads_system.h"
#include "ads/png_bytes.h"
#include "platform/device/device.h"
#include "platform/render/image.h"
#include "platform/render/image_codec.h"
#include "platform/render/label.h"
#include "platform/render/texture.h"
#include "shell/loader.h"
#include "support/game/game_fixture.h"
#include "support/scripted_http.h"

namespace keyrain {
namespace {

constexpr const char* kBase = "https://house.test/android/";

std::vector<std::uint8_t> Png(int width, int height) {
    return testing::PngBytes(width, height, {255, 90, 160, 255});
}

// A PNG's signature and header claiming a size, with nothing after it.
std::vector<std::uint8_t> PngHeader(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(static_cast<std::uint8_t>(v >> shift));
    b.insert(b.end(), {8, 6, 0, 0, 0});
    return b;
}

class HouseAd : public ::testing::Test {
protected:
    HouseAd() {
        device.SetKind(platform::DeviceKind::Android);
        g.world().services().http = &http;
        g.world().services().device = &device;
        g.scene.houseAd->urlAds = kBase;
        g.scene.menu->SetActive(true);
    }
    AdsSystem& ads() { return *g.scene.houseAd; }
    bool panelShown() { return ads().PanelActive->activeInHierarchy(); }
    // Frames with a moment of real time each, for the worker, until `done` holds (at most 2 s).
    template <class F>
    bool FramesUntil(F done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            g.tw.Frame();
        }
        return done();
    }
    bool Settle() {
        return FramesUntil([this] { return !ads().IsRoutineRunning("Download"); });
    }
    std::vector<std::string> opened() {
        return static_cast<platform::RecordingLinkOpener&>(device.opener()).opened;
    }

    // Declared before the world, so they outlive it.
    testing::ScriptedHttp http;
    platform::Device device{std::make_unique<platform::RecordingLinkOpener>()};
    testing::GameFixture g{{testing::ChartText(100, testing::SingleTiles(40))}};
};

TEST_F(HouseAd, TheLogoThenTheTextFillThePanelAndInstallOpensTheStorePage) {
    http.AnswerBody("ad_logo.png", Png(120, 60));
    http.AnswerBody("ad_content.txt", std::string_view("Tile Party_com.keyrain.party_2025"));
    ads().ButtonInstall();  // before any advert: the bare prefix
    EXPECT_EQ(opened(), std::vector<std::string>{"market://details?id="});
    ads().CheckADS();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(http.asked(), (std::vector<std::string>{std::string(kBase) + "ad_logo.png",
                                                      std::string(kBase) + "ad_content.txt"}));
    EXPECT_TRUE(panelShown());
    EXPECT_TRUE(AdsSystem::isLoadDone);
    EXPECT_EQ(ads().adName->text(), "Tile Party");
    // The logo keeps its 2 : 1 shape in its box.
    const platform::Vec2 box = ads().adLogo->transform().size();
    EXPECT_FLOAT_EQ(box.x, 2 * box.y);
    ads().ButtonInstall();
    EXPECT_EQ(opened().back(), "market://details?id=com.keyrain.party");

    // Closed, and a later check neither fetches nor shows it again.
    ads().ButtonX();
    EXPECT_FALSE(panelShown());
    ads().CheckADS();
    g.tw.Frames(30);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(http.asked().size(), 2u);
    EXPECT_EQ(ads().urlPackAge, "market://details?id=com.keyrain.party");
}

// Decodes through the game's codec, noting on which threads.
class ThreadNotingCodec final : public platform::ImageCodec {
public:
    explicit ThreadNotingCodec(platform::ImageCodec& codec) : codec_(codec) {}
    platform::Result<platform::PixelImage> Decode(std::span<const std::uint8_t> encoded) override {
        if (std::this_thread::get_id() == main_)
            onMain_.fetch_add(1);
        else
            offMain_.fetch_add(1);
        return codec_.Decode(encoded);
    }
    platform::Status WritePng(const platform::PixelImage& image,
                              const std::filesystem::path& file) override {
        return codec_.WritePng(image, file);
    }
    bool DecodesOnAnyThread() const override { return true; }
    std::atomic<int> onMain_{0}, offMain_{0};

private:
    platform::ImageCodec& codec_;
    std::thread::id main_ = std::this_thread::get_id();
};

// The logo is decoded on a loader thread, so a small file that inflates to a large picture
// never stalls a frame of the menu.
TEST_F(HouseAd, TheLogoIsDecodedBesideTheMainThread) {
    ThreadNotingCodec codec(*g.codec);
    platform::TextureCache& textures = *g.world().services().textures;
    textures.SetCodec(&codec);
    textures.SetDecodeThreads(1);
    http.AnswerBody("ad_logo.png", Png(120, 60));
    http.AnswerBody("ad_content.txt", std::string_view("Tile Party_com.keyrain.party_2025"));
    ads().CheckADS();
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(codec.offMain_.load(), 1);
    EXPECT_EQ(codec.onMain_.load(), 0);
    ASSERT_NE(textures.Find("HouseAd/Logo"), nullptr);
    EXPECT_NE(textures.Find("HouseAd/Logo")->pixels(), nullptr) << "its pixels are in";
    textures.SetDecodeThreads(0);
    textures.SetCodec(g.codec.get());
}

TEST_F(HouseAd, WhatCannotBeShownLeavesThePanelClosed) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> logo;
        std::string text;
        bool logoFails;  // a 404 for the logo: the text is never asked for
    };
    const Case cases[] = {
        {"logo missing", {}, "Tile Party_com.keyrain.party", true},
        {"no _", Png(8, 8), "Tile Party", false},
        {"no name", Png(8, 8), "  _com.keyrain.party", false},
        {"no package name", Png(8, 8), "Tile Party_../../etc", false},
        {"logo too wide", PngHeader(4096, 4), "Tile Party_com.keyrain.party", false},
        {"logo too many pixels", PngHeader(1000, 1000), "Tile Party_com.keyrain.party", false},
        {"logo not a PNG", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "A_com.b.c", false},
        {"logo damaged", PngHeader(8, 8), "Tile Party_com.keyrain.party", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::ScriptedHttp server;
        g.world().services().http = &server;
        if (!c.logoFails) server.AnswerBody("ad_logo.png", c.logo);
        server.AnswerBody("ad_content.txt", c.text);
        ads().CheckADS();
        ASSERT_TRUE(Settle());
        EXPECT_TRUE(AdsSystem::isLoadDone);
        EXPECT_FALSE(panelShown());
        EXPECT_FALSE(ads().isAdsDone);
        EXPECT_EQ(ads().urlPackAge, "market://details?id=");
        EXPECT_EQ(server.asked().size(), c.logoFails ? 1u : 2u);
    }
    g.world().services().http = &http;
}

TEST_F(HouseAd, ATrailingLineBreakStaysOutOfTheLink) {
    http.AnswerBody("ad_logo.png", Png(8, 8));
    http.AnswerBody("ad_content.txt",
                    std::string_view("<size=90>Tile</size> Party\r\n_com.keyrain.party\r\n"));
    ads().CheckADS();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ads().adName->text(), "Tile Party");
    ads().ButtonInstall();
    EXPECT_EQ(opened(), std::vector<std::string>{"market://details?id=com.keyrain.party"});
}

TEST_F(HouseAd, TheWaitCounterRaisesTheFlagEarlyAndIsNeverReset) {
    http.Hold(true);
    ads().CheckADS();
    EXPECT_FALSE(AdsSystem::isLoadDone);
    ASSERT_TRUE(FramesUntil([this] { return !http.asked().empty(); }));
    ads().CheckADS();  // a check while the files are coming waits for the same downloads
    g.tw.Frames(ads().countMax + 2);
    EXPECT_EQ(http.asked().size(), 1u);
    EXPECT_TRUE(AdsSystem::isLoadDone);               // raised early...
    EXPECT_TRUE(ads().IsRoutineRunning("Download"));  // ...while the wait goes on
    EXPECT_EQ(ads().counter, ads().countMax + 1);
    http.Hold(false);  // then the logo is missing
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ads().counter, ads().countMax + 1);

    // The next check starts from the logo with the counter where it was.
    http.Hold(true);
    ads().CheckADS();  // its first frame of waiting is this one
    EXPECT_TRUE(AdsSystem::isLoadDone);
    ASSERT_TRUE(FramesUntil([this] { return http.asked().size() == 2; }));
    EXPECT_EQ(http.asked().back(), std::string(kBase) + "ad_logo.png");
    http.Hold(false);
}

TEST_F(HouseAd, ThePanelNeverOpensDuringARunButOnTheWayBackToTheMenu) {
    http.AnswerBody("ad_logo.png", Png(8, 8));
    http.AnswerBody("ad_content.txt", std::string_view("Tile Party_com.keyrain.party"));
    http.Hold(true);
    ads().CheckADS();
    g.scene.loader->LoadToPlay(0);
    ASSERT_TRUE(g.RunUntil([&] { return !g.scene.loader->isBusy(); }, 10));
    ASSERT_TRUE(g.scene.gameplay->activeInHierarchy());
    http.Hold(false);
    g.tw.Run(2);
    // The logo is in, but nothing more is asked for or shown while the run is on.
    EXPECT_EQ(http.asked().size(), 1u);
    EXPECT_FALSE(panelShown());

    g.scene.loader->EndGame_BackMenu();
    ASSERT_TRUE(g.RunUntil([&] { return !g.scene.loader->isBusy(); }, 10));
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(http.asked().size(), 2u);
}

TEST(HouseAdStartUp, TheMenuAsksForTheAdvertOnceItIsUncovered) {
    testing::ScriptedHttp http;
    testing::GameFixture g({testing::ChartText(100, testing::SingleTiles(4))},
                           platform::DeviceKind::Android, nullptr, {}, true);
    g.world().services().http = &http;
    g.scene.houseAd->urlAds = kBase;
    ASSERT_TRUE(g.RunUntil(
        [&] {
            EXPECT_TRUE(http.asked().empty()) << "asked at " << g.world().time() << " s";
            return !Loader::Get().isBusy();
        },
        30));
    for (int i = 0; i < 200 && http.asked().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        g.tw.Frame();
    }
    EXPECT_EQ(http.asked(), std::vector<std::string>{std::string(kBase) + "ad_logo.png"});
}

}  // namespace
}  // namespace keyrain
