// The high-contrast theme in a run: both tiles of a double marked by their own
// picture, and stage changes with no lights and no ring.
#include <gtest/gtest.h>

#include <vector>

#include "gameplay/info_node.h"
#include "menu/particle_group.h"
#include "menu/theme_manager.h"
#include "platform/render/image.h"
#include "platform/render/particles.h"
#include "shell/loader.h"
#include "support/game/game_fixture.h"

namespace keyrain {
namespace {

using testing::GameFixture;

struct ClearThemeTest : ::testing::Test {
    // A double first, then single tiles: enough taps for stage changes.
    GameFixture g{{testing::ChartText(100, Tiles())}};
    static std::vector<testing::TestTile> Tiles() {
        std::vector<testing::TestTile> tiles{{0, 100, {{60, 0}, {67, 25}}}};
        for (int i = 1; i < 24; ++i)
            tiles.push_back({i * 100, 100, {{62, 0}}});
        return tiles;
    }
    void SetUp() override {
        g.scene.data->SetItem(4);
        ASSERT_TRUE(g.LoadSong(0));
    }
};

TEST_F(ClearThemeTest, DoublesAreMarkedByTheirOwnPictureOnBothTiles) {
    ThemeManager& theme = *GamePlayManager::Get().Theming;
    ASSERT_EQ(GamePlayManager::Get().idTheming, 4);
    int doubles = 0;
    for (const InfoNode* node : SpawnNode::Get().lstNotesPool) {
        if (!node->gameObject().activeSelf()) continue;
        const platform::Sprite* want = node->isDouble ? theme.lstNoteDouble[0] : theme.lstNote[0];
        EXPECT_EQ(node->imgNote->sprite(), want);
        if (!node->isDouble) continue;
        ++doubles;
        EXPECT_EQ(node->nodeDouble->imgNote->sprite(), theme.lstNoteDouble[0]);
    }
    EXPECT_EQ(doubles, 1);
    for (const platform::Sprite* s : theme.lstNoteDouble)
        EXPECT_TRUE(s && s->valid() && s != theme.lstNote[0]);
}

TEST_F(ClearThemeTest, StagesChangeWithoutLightsOrARing) {
    ThemeManager& theme = *GamePlayManager::Get().Theming;
    EXPECT_EQ(theme.imgTranslateBG, nullptr);
    for (const ParticleGroup* lights : theme.lstParBG)
        EXPECT_EQ(lights, nullptr);
    const platform::GameObject& root = theme.gameObject();
    for (int stage = 1; stage <= 4; ++stage) {
        theme.ConvertBG();
        g.tw.Run(1.1);
        EXPECT_EQ(theme.idBG, stage % 4);
        EXPECT_EQ(theme.imgBG->sprite(), theme.lstBG[static_cast<std::size_t>(stage % 4)]);
        EXPECT_EQ(root.GetComponentInChildren<platform::ParticleEmitter>(), nullptr);
    }
}

}  // namespace
}  // namespace keyrain
