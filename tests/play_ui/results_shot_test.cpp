// The results and the coin fly-in as a player sees them, drawn offscreen at
// 720 x 1280 from the game's own catalogue and art. With KEYRAIN_SHOT_DIR set
// the pictures are kept there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/render/image.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "play_ui/gold_reward.h"
#include "play_ui/scene_end_game.h"
#include "support/game/game_fixture.h"
#include "support/game/offscreen_canvas.h"

namespace keyrain {
namespace {

int Brightness(const platform::PixelImage& image, platform::Vec2 canvas) {
    const platform::Rgba8 p =
        image.At(static_cast<int>(canvas.x) + 360, 640 - static_cast<int>(canvas.y));
    return p.r + p.g + p.b;
}

struct ShotFixture {
    ShotFixture() {
        canvas.DrawGame(g);
        g.scene.gameplay->SetActive(true);
    }
    platform::PixelImage Draw(const std::string& name) {
        g.world().Render();
        platform::PixelImage image;
        EXPECT_TRUE(canvas.device->ReadPixels(image));
        if (const char* dir = std::getenv("KEYRAIN_SHOT_DIR")) {
            EXPECT_TRUE(platform::SavePng(image, std::filesystem::path(dir) / name, *g.codec));
        }
        return image;
    }

    testing::OffscreenCanvas canvas;  // first, so it goes last
    testing::GameFixture g{{}};
    SceneEndGame& results = *g.scene.results;
};

// The card lets nothing of the field behind it through: a bright picture under it changes
// none of its pixels.
TEST(ResultsShot, TheCardHidesWhatIsBehindIt) {
    ShotFixture f;
    f.results.ShowEndGame(3, 1234, 1);
    ASSERT_TRUE(f.g.RunUntil([&] { return f.results.isReady(); }, 5));
    const platform::GameObject* card = f.g.scene.root->Find("GAMEPLAY/EndGame/Body/Card");
    ASSERT_NE(card, nullptr);
    const platform::Vec2 at = card->transform().position().xy();
    const platform::PixelImage before = f.Draw("results_card_before.png");
    // Over the theme's sky, under everything the field draws later (the results last).
    platform::GameObject* theme = f.g.scene.root->Find("GAMEPLAY/UITheme");
    ASSERT_NE(theme, nullptr);
    platform::GameObject& flash = f.g.world().CreateObject("Flash", theme);
    flash.transform().MakeRect({720, 1280});
    flash.AddComponent<platform::Image>().SetColor(platform::Color::White());
    const platform::PixelImage after = f.Draw("results_card_after.png");
    EXPECT_GT(Brightness(after, {340, -600}), Brightness(before, {340, -600}))
        << "the flash shows beside the card";
    for (const platform::Vec2 d : {platform::Vec2{0, 0}, {-150, 40}, {150, -60}})
        EXPECT_EQ(Brightness(after, at + d), Brightness(before, at + d)) << d.x << ", " << d.y;
}

// A stopped run, its menu in place; then the double coins flying in: the dim
// darkens the card, the top bar stays bright for the coins to land on; then
// the dim is gone again.
TEST(ResultsShot, AStoppedRunThenTheDoubleCoinsFlyingIn) {
    ShotFixture f;
    f.results.ShowEndGame(3, 1234, 1);
    ASSERT_TRUE(f.g.RunUntil([&] { return f.results.isReady(); }, 5));
    const platform::PixelImage ready = f.Draw("results_stopped.png");
    const platform::Vec2 card{300, 250}, counter{-150, 580};
    const int cardBefore = Brightness(ready, card);

    f.results.AdsDone_x2Reward();
    f.g.tw.Run(0.6);  // the coins are on their way to the counter
    const platform::PixelImage flying = f.Draw("results_coins_flying.png");
    EXPECT_LT(Brightness(flying, card), cardBefore * 3 / 4) << "the dim covers the results";
    EXPECT_EQ(Brightness(flying, counter), Brightness(ready, counter))
        << "the top bar stands over the dim";
    int coinPixels = 0;
    for (int y = -200; y < 600; y += 4)
        for (int x = -340; x < 340; x += 4) {
            const platform::Rgba8 p = flying.At(x + 360, 640 - y);
            if (p.r > 200 && p.g > 120 && p.b < 90) ++coinPixels;
        }
    EXPECT_GT(coinPixels, 20) << "coins in flight";

    ASSERT_TRUE(f.g.RunUntil([&] { return !f.results.GoldRewardz->isPaying(); }, 3));
    const platform::PixelImage paid = f.Draw("results_bonus_paid.png");
    EXPECT_EQ(Brightness(paid, card), cardBefore) << "the dim is gone";
}

}  // namespace
}  // namespace keyrain
