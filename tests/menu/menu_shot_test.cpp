// The menu as a player sees it, drawn offscreen at 720 x 1280 from the game's
// own catalogue and art. With KEYRAIN_SHOT_DIR set the picture is kept there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/data_manager.h"
#include "menu/game_menu_manager.h"
#include "menu/list_level_v2.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "support/game/game_fixture.h"
#include "support/game/offscreen_canvas.h"

namespace keyrain {
namespace {

// The picture's pixel at a canvas point (origin at the centre, y up).
platform::Rgba8 PixelAt(const platform::PixelImage& image, platform::Vec2 canvas) {
    return image.At(static_cast<int>(canvas.x) + 360, 640 - static_cast<int>(canvas.y));
}

TEST(MenuShot, RowsShowPlayForFreeSongsAndCoinsForLockedOnes) {
    testing::OffscreenCanvas canvas;
    ASSERT_NE(canvas.device, nullptr);
    testing::GameFixture g({});
    canvas.DrawGame(g);

    DataManager& data = DataManager::Get();
    data.SetGold(320);
    data.SetStar(5);
    data.SetLevel_BestStar(1, 2);
    data.SetLevel_Fav(2, 1);
    data.LoadDataMoney();
    g.scene.menuManager->ListLevelMenu->view()->RefreshVisible();
    g.scene.menu->SetActive(true);
    g.tw.Frame();
    g.world().Render();
    platform::PixelImage image;
    ASSERT_TRUE(canvas.device->ReadPixels(image));
    if (const char* dir = std::getenv("KEYRAIN_SHOT_DIR")) {
        ASSERT_TRUE(platform::SavePng(image, std::filesystem::path(dir) / "menu.png", *g.codec));
    }

    // Row 0's play button is green; row 3 (locked) shows the gold coin button.
    const platform::Rgba8 play = PixelAt(image, {262, 331});
    EXPECT_GT(play.g, play.r + 40);
    EXPECT_GT(play.g, play.b + 40);
    const platform::Rgba8 gold = PixelAt(image, {262, -141});
    EXPECT_GT(gold.r, gold.b + 60);
    EXPECT_GT(gold.g, gold.b + 20);

    // Scrolled: rows pass under the tab band and the bottom bar, never over them.
    g.scene.menuManager->ListLevelMenu->view()->SetScrollOffset(230);
    g.tw.Frame();
    g.world().Render();
    ASSERT_TRUE(canvas.device->ReadPixels(image));
    if (const char* dir = std::getenv("KEYRAIN_SHOT_DIR")) {
        ASSERT_TRUE(
            platform::SavePng(image, std::filesystem::path(dir) / "menu_scrolled.png", *g.codec));
    }
    for (const platform::Vec2 p : {platform::Vec2{-180, 425}, platform::Vec2{180, -560}}) {
        const platform::Rgba8 band = PixelAt(image, p);
        EXPECT_LT(band.r, 0x40) << p.x << ", " << p.y;
        EXPECT_LT(band.g, 0x40) << p.x << ", " << p.y;
    }
}

}  // namespace
}  // namespace keyrain
