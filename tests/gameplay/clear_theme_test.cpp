// The high-contrast theme in a run: both tiles of a double marked by their own
// picture, and stage changes with no lights and no ring.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gameplay/info_node.h"
#include "menu/particle_group.h"
#include "menu/theme_manager.h"
#include "platform/render/image.h"
#include "platform/render/image_codec.h"
#include "platform/render/label.h"
#include "platform/render/particles.h"
#include "play_ui/scene_continues.h"
#include "shell/loader.h"
#include "support/game/game_fixture.h"

namespace keyrain {
namespace {

using testing::GameFixture;

// The fixture writes the chart while it is constructed, so Tiles() is static and needs nothing
// from the test object.
struct ClearThemeTest : ::testing::Test {
    // A double first, then single tiles: enough taps for stage changes.
    GameFixture g{{testing::ChartText(100, Tiles())}};
    static std::vector<testing::TestTile> Tiles() {
        // One tile at 0 with two notes, at 0 and 25, followed by 23 single tiles from 100 to 2300.
        std::vector<testing::TestTile> tiles{{0, 100, {{60, 0}, {67, 25}}}};
        for (int i = 1; i < 24; ++i)
            tiles.push_back({i * 100, 100, {{62, 0}}});
        return tiles;
    }
    void SetUp() override {
        // The theme must be chosen before the song loads, as the run takes it up then; the first
        // test confirms it as idTheming 4.
        g.scene.data->SetItem(4);
        ASSERT_TRUE(g.LoadSong(0));
    }
};

TEST_F(ClearThemeTest, DoublesAreMarkedByTheirOwnPictureOnBothTiles) {
    ThemeManager& theme = *GamePlayManager::Get().Theming;
    ASSERT_EQ(GamePlayManager::Get().idTheming, 4);
    int doubles = 0;
    for (const InfoNode* node : SpawnNode::Get().lstNotesPool) {
        // The pool also holds nodes not in use, whose pictures mean nothing here.
        if (!node->gameObject().activeSelf()) continue;
        const platform::Sprite* want = node->isDouble ? theme.lstNoteDouble[0] : theme.lstNote[0];
        EXPECT_EQ(node->imgNote->sprite(), want);
        if (!node->isDouble) continue;
        ++doubles;
        // The second tile is reached through its partner, so a pair counts once and the total
        // below is 1, not 2.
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
    // Stages go round the backgrounds: 1, 2, 3, then 4 % 4 = 0, the first again.
    for (int stage = 1; stage <= 4; ++stage) {
        theme.ConvertBG();
        g.tw.Run(1.1);
        EXPECT_EQ(theme.idBG, stage % 4);
        EXPECT_EQ(theme.imgBG->sprite(), theme.lstBG[static_cast<std::size_t>(stage % 4)]);
        // Searches the theme's whole tree after each change, so an emitter made during the change
        // would be found as well.
        EXPECT_EQ(root.GetComponentInChildren<platform::ParticleEmitter>(), nullptr);
    }
}

// Turns an sRGB channel from 0 to 1 into linear light, as luminance can only be summed from linear
// values: 0.5 becomes about 0.21.
double Linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
// The weights add up to 1, so black gives 0 and white gives 1.
double Luminance(double r, double g, double b) {
    return 0.2126 * Linear(r) + 0.7152 * Linear(g) + 0.0722 * Linear(b);
}
// The order of the two does not matter. Equal values give 1, and black with white gives 1.05 /
// 0.05 = 21.
double Contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The mean luminance of a theme's tile picture over a box around (x, y), pixels from its
// centre (y up): what a label drawn there stands on.
double FaceLuminance(platform::ImageCodec& codec, int theme, float x, float y, float w, float h) {
    std::ifstream in(
        std::string(KEYRAIN_TEST_ASSET_DIR) + "/Art/Theme" + std::to_string(theme) + "/Tile0.png",
        std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    auto decoded = codec.Decode(bytes);
    // An ASSERT returns without a value, which a function returning double cannot do, so the
    // failure is noted and 0 returned by hand.
    EXPECT_TRUE(decoded) << "theme " << theme;
    if (!decoded) return 0;
    const platform::PixelImage* image = &decoded.value();
    double sum = 0;
    int n = 0;
    const float cx = static_cast<float>(image->width) / 2 + x;
    // Picture rows count downwards while y points up, so y is subtracted: in a picture 200 high, y
    // 30 is row 70.
    const float cy = static_cast<float>(image->height) / 2 - y;
    // The box must lie within the picture and cover at least one pixel, since the indices are not
    // clamped and the sum is divided by n.
    for (int py = static_cast<int>(cy - h / 2); py < static_cast<int>(cy + h / 2); ++py)
        for (int px = static_cast<int>(cx - w / 2); px < static_cast<int>(cx + w / 2); ++px) {
            // Four bytes to a pixel, with rows following each other unpadded; the fourth, alpha,
            // is left out of the sum.
            const std::size_t i = 4 * (static_cast<std::size_t>(py) * image->width + px);
            sum += Luminance(image->rgba[i] / 255.0, image->rgba[i + 1] / 255.0,
                             image->rgba[i + 2] / 255.0);
            ++n;
        }
    return sum / n;
}

double InkLuminance(const platform::Label& label) {
    const platform::Color c = label.color();
    return Luminance(c.r, c.g, c.b);
}

// Every label written on a theme's tile picture is readable on it, in every theme.
TEST(ThemeInk, LabelsOnATilePictureStandOutInEveryTheme) {
    for (int t = 0; t < 5; ++t) {
        SCOPED_TRACE(t);
        // Each theme gets a game of its own, because the item is set before the song loads.
        GameFixture g{{testing::ChartText(100, testing::SingleTiles(12))}};
        g.scene.data->SetItem(t);
        ASSERT_TRUE(g.LoadSong(0));
        ASSERT_EQ(GamePlayManager::Get().idTheming, t);
        const ThemeManager& theme = *GamePlayManager::Get().Theming;
        const auto* start = theme.ButtonStart->Find("Caption")->GetComponent<platform::Label>();
        ASSERT_NE(start, nullptr);
        // Measured over 120 by 60 pixels at the tile's centre. On a pure white face, 4.5 allows
        // the ink a luminance of about 0.18 at most.
        EXPECT_GE(Contrast(InkLuminance(*start), FaceLuminance(*g.codec, t, 0, 0, 120, 60)), 4.5)
            << "START";
        SceneContinues& offer = *g.scene.continues;
        offer.Show();
        // The label's anchored position serves as the offset from the tile's centre, so the
        // sampled box follows the label if it is moved.
        const platform::Vec2 at = offer.txtCountCont->transform().anchoredPosition();
        EXPECT_GE(Contrast(InkLuminance(*offer.txtCountCont),
                           FaceLuminance(*g.codec, t, at.x, at.y, 80, 90)),
                  4.5)
            << "the continue count";
    }
}

}  // namespace
}  // namespace keyrain
