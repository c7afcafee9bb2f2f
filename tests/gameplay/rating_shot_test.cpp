// The rating words as a player sees them, drawn offscreen at 720 x 1280 from the
// game's own songs and art. With KEYRAIN_SHOT_DIR set the pictures are kept there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "menu/theme_manager.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "play_ui/effect_on_game.h"
#include "shell/loader.h"
#include "support/game/game_fixture.h"
#include "support/game/offscreen_canvas.h"

namespace keyrain {
namespace {

// Near-white pixels (the words' light face) in a canvas box (origin at the centre, y up).
int LitIn(const platform::PixelImage& image, platform::Vec2 centre, platform::Vec2 size) {
    int lit = 0;
    for (int y = static_cast<int>(centre.y - size.y / 2); y < centre.y + size.y / 2; ++y)
        for (int x = static_cast<int>(centre.x - size.x / 2); x < centre.x + size.x / 2; ++x) {
            const platform::Rgba8 p = image.At(x + 360, 640 - y);
            lit += p.r > 225 && p.g > 225 && p.b > 225;
        }
    return lit;
}

TEST(RatingShot, EachWordIsReadableOverItsLane) {
    testing::OffscreenCanvas canvas;
    ASSERT_NE(canvas.device, nullptr);
    testing::GameFixture g({});
    canvas.DrawGame(g);

    ASSERT_TRUE(g.LoadSong(0));
    GamePlayManager::Get().Theming->ButtonStart_Click();
    SpawnNode::Get().isRunNotes = false;  // the column stands: only the words move
    g.tw.Run(0.5);

    EffectOnGame& fx = EffectOnGame::Get();
    const float p = static_cast<float>(fx.PosPerfect);
    const float wordY = static_cast<float>(GamePlayManager::Get().yPosTap) + 100;
    struct Case {
        std::string name;
        float offset, lane;
    };
    for (const Case& c :
         std::vector<Case>{{"perfect", 0, -90}, {"great", 200, 90}, {"cool", 900, -270}}) {
        fx.ShowStatusTap(p + c.offset, c.lane);
        g.tw.Run(0.15);
        g.world().Render();
        platform::PixelImage image;
        ASSERT_TRUE(canvas.device->ReadPixels(image));
        if (const char* dir = std::getenv("KEYRAIN_SHOT_DIR")) {
            ASSERT_TRUE(platform::SavePng(
                image, std::filesystem::path(dir) / ("rating_" + c.name + ".png"), *g.codec));
        }
        const float x = std::clamp(c.lane, -fx.xRatingEdge, fx.xRatingEdge);
        const platform::Vec2 box{180, 80};
        const int word = LitIn(image, {x, wordY}, box);
        EXPECT_GT(word, 600) << c.name << ": the word over its lane";
        EXPECT_LT(5 * LitIn(image, {-x, wordY}, box), word) << c.name << ": not elsewhere";
        g.tw.Run(1);  // the word has gone before the next
    }
}

}  // namespace
}  // namespace keyrain
