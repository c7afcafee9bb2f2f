// What a player reads during a run: the rating word at the tapped lane and a missed
// tile in its miss colour.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gameplay/info_node.h"
#include "menu/theme_manager.h"
#include "platform/render/image.h"
#include "platform/render/label.h"
#include "platform/render/particles.h"
#include "play_ui/effect_on_game.h"
#include "play_ui/gold_win_down.h"
#include "play_ui/partice_control.h"
#include "play_ui/scene_continues.h"
#include "play_ui/tile_look.h"
#include "shell/loader.h"
#include "support/game/game_fixture.h"

namespace keyrain {
namespace {

using testing::GameFixture;

// The word of a rating group: the one-particle emitter on its "Word" child.
const platform::ParticleEmitter& Word(const ParticeControl& group) {
    return *group.gameObject().Find("Word")->GetComponent<platform::ParticleEmitter>();
}

// Feeds positions straight to the rating, without tiles or touches, so each case fixes exactly one
// distance and one lane.
TEST(ReadablePlay, EachRatingShowsItsWordAtTheTappedLane) {
    GameFixture g({testing::ChartText(100, testing::SingleTiles(20))});
    ASSERT_TRUE(g.LoadSong(0));
    EffectOnGame& fx = EffectOnGame::Get();
    const float p = static_cast<float>(fx.PosPerfect);
    struct Case {
        float offset, lane, at;  // the word stays whole at the field's edge
        ParticeControl* shown;
    };
    // Distance counts in both directions: 150 above and 150 below the Perfect point both give
    // Great, and 20 below is still Perfect. A lane at -270 is past the edge, so its word is held
    // at -xRatingEdge, while one at 90 stays at 90.
    const std::vector<Case> cases{
        {0, -90, -90, fx.Perfect},
        {150, 90, 90, fx.Great},
        {-150, -270, -fx.xRatingEdge, fx.Great},
        {900, 270, fx.xRatingEdge, fx.Cool},
        {-20, 270, fx.xRatingEdge, fx.Perfect},
    };
    // These bounds give the cases their meaning: the edge has to lie between 180 and 270, so that
    // the inner lanes are left alone and the outer ones are pulled in.
    ASSERT_GT(fx.xRatingEdge, 180.f);
    ASSERT_LT(fx.xRatingEdge, 270.f);
    for (const Case& c : cases) {
        fx.ShowStatusTap(p + c.offset, c.lane);
        g.tw.Frame();
        // All three groups are checked each time. The hidden ones move to the lane as well but
        // must hold no particle, so a word from the case before has to be cleared when the next
        // one shows.
        for (ParticeControl* group : {fx.Perfect, fx.Great, fx.Cool}) {
            const bool shown = group == c.shown;
            EXPECT_EQ(Word(*group).particleCount(), shown ? 1 : 0)
                << group->gameObject().name() << " at offset " << c.offset;
            EXPECT_FLOAT_EQ(group->transform().position().x, c.at) << "lane " << c.lane;
        }
        EXPECT_TRUE(Word(*c.shown).sprite() && Word(*c.shown).sprite()->valid());
    }
}

TEST(ReadablePlay, ATappedTilesRatingBurstsInItsLane) {
    GameFixture g({testing::ChartText(100, testing::SingleTiles(20))});
    ASSERT_TRUE(g.LoadSong(0));
    // Finger 99 differs from the one that presses the tile later, so the two touches cannot be
    // taken for one.
    g.Tap(GamePlayManager::Get().Theming->ButtonStart->transform().position().xy(), 99);
    const InfoNode* tile = nullptr;
    for (const InfoNode* node : SpawnNode::Get().lstNotesPool)
        if (node->gameObject().activeSelf() &&
            (!tile || node->transform().position().y < tile->transform().position().y))
            tile = node;
    ASSERT_NE(tile, nullptr);
    const float perfect = static_cast<float>(EffectOnGame::Get().PosPerfect);
    // Waits until the tile is at most 20 units above the Perfect point, a distance close enough
    // for Perfect. The wait ends on the first such frame, before the tile has fallen much further.
    ASSERT_TRUE(g.RunUntil([&] { return tile->transform().position().y <= perfect + 20; }, 5));
    const platform::Vec3 at = tile->transform().position();
    g.Tap({at.x, at.y + 12}, 3);
    const ParticeControl& shown = *EffectOnGame::Get().Perfect;
    EXPECT_EQ(Word(shown).particleCount(), 1);
    // The expected place is worked out as for the direct calls: the tile's own x, held within the
    // edge on both sides. The chart decides the lane, so the test must not assume one.
    EXPECT_FLOAT_EQ(
        shown.transform().position().x,
        std::clamp(at.x, -EffectOnGame::Get().xRatingEdge, EffectOnGame::Get().xRatingEdge));
}

TEST(ReadablePlay, AMissedTileBlinksInTheMissColourAndContinuesInItsOwn) {
    GameFixture g({testing::ChartText(100, testing::SingleTiles(12))});
    ASSERT_TRUE(g.LoadSong(0));
    g.Tap(GamePlayManager::Get().Theming->ButtonStart->transform().position().xy(), 99);
    // Nobody plays, so the first tile passes the line and the miss stops the column.
    ASSERT_TRUE(g.RunUntil([] { return !SpawnNode::Get().isRunNotes; }, 5));
    g.tw.Run(0.7);  // lifted back into view, blinking
    InfoNode* missed = nullptr;
    // The missed tile is known only by its picture, so each tile is compared with its own miss
    // sprite.
    for (InfoNode* node : SpawnNode::Get().lstNotesPool)
        if (node->imgNote->sprite() == node->sprMiss) missed = node;
    ASSERT_NE(missed, nullptr) << "no tile shows the miss picture";
    // Two null sprites would also have matched in the search above, so the picture has to exist
    // before the match means anything.
    ASSERT_TRUE(missed->sprMiss && missed->sprMiss->valid());
    const platform::Sprite* own = GamePlayManager::Get().Theming->lstNote[0];
    EXPECT_NE(missed->sprMiss, own);
    ASSERT_TRUE(g.RunUntil([&] { return g.scene.continues->gameObject().activeSelf(); }, 1));
    // Lifted clear of the offer's lowest button, which shows after its first second, and
    // so of the banner lower down.
    ASSERT_TRUE(
        g.RunUntil([&] { return g.scene.continues->rectNothank->gameObject().activeSelf(); }, 1.2));
    // World y grows upwards, so a tile above this edge is clear of the button.
    const float declineTop = g.scene.continues->rectNothank->position().y;  // pivot at its top
    EXPECT_GT(missed->transform().position().y, declineTop) << "in sight above No, thanks";
    EXPECT_EQ(missed->imgNote->sprite(), missed->sprMiss) << "still marked while the offer is up";
    // Full opacity means the blinking is over and did not leave the tile half faded.
    EXPECT_FLOAT_EQ(missed->imgNote->alpha(), 1);

    g.Tap(g.scene.continues->rectButton->position().xy(), 7);
    ASSERT_TRUE(g.RunUntil([] { return PlayManager::isActiveTouch; }, 1));
    // The miss picture is only borrowed: the continue has to put the theme's sprite back, or the
    // player would press a tile that still looks missed.
    EXPECT_EQ(missed->imgNote->sprite(), own) << "the run goes on with the tile's own picture";
}

// A long tile stretches its face: missed, it blinks in the miss colour without the mark,
// and the mark stands apart at its own shape over its bottom tile.
TEST(ReadablePlay, AMissedLongTileKeepsItsMarkInShape) {
    // Every tile is long, so whichever one is missed is the kind this test needs.
    std::vector<testing::TestTile> tiles;
    for (int i = 0; i < 8; ++i)
        tiles.push_back({i * 300, 300, {{60 + i, 0}}});
    GameFixture g({testing::ChartText(100, tiles)});
    ASSERT_TRUE(g.LoadSong(0));
    g.Tap(GamePlayManager::Get().Theming->ButtonStart->transform().position().xy(), 99);
    ASSERT_TRUE(g.RunUntil([] { return !SpawnNode::Get().isRunNotes; }, 8));
    g.tw.Run(0.7);
    // Searched by the mark and not by the face, since a long tile wears a different miss sprite
    // from a short one.
    InfoNode* missed = nullptr;
    for (InfoNode* node : SpawnNode::Get().lstNotesPool)
        if (node->imgMissMark->gameObject().activeSelf()) missed = node;
    ASSERT_NE(missed, nullptr) << "no tile shows the miss mark";
    ASSERT_TRUE(missed->isLongNote);
    EXPECT_EQ(missed->imgNote->sprite(), missed->sprMissLong);
    EXPECT_EQ(missed->imgNoteLong->sprite(), missed->sprMissLong);
    const platform::Vec2 box = missed->imgMissMark->transform().size();
    const platform::Vec2 picture = missed->imgMissMark->sprite()->size();
    // Either the image keeps the picture's shape when drawn, or its box already has that shape. A
    // square picture in a 120 x 120 box gives 1 against 1 and passes; stretched to 120 x 360 it
    // gives 0.33 against 1 and fails.
    EXPECT_TRUE(missed->imgMissMark->preserveAspect() ||
                std::abs(box.x / box.y - picture.x / picture.y) < 0.01f);
    EXPECT_LE(box.y, static_cast<float>(SpawnNode::Get().sizeNode)) << "one tile high at most";
    // Keeps the mark from being sized to the whole long tile, whose length is greater than one
    // tile.
    EXPECT_LT(box.y, static_cast<float>(missed->sizeN));

    ASSERT_TRUE(g.RunUntil([&] { return g.scene.continues->gameObject().activeSelf(); }, 1));
    g.Tap(g.scene.continues->rectButton->position().xy(), 7);
    ASSERT_TRUE(g.RunUntil([] { return PlayManager::isActiveTouch; }, 1));
    EXPECT_FALSE(missed->imgMissMark->gameObject().activeSelf()) << "gone with the continue";
}

TEST(ReadablePlay, ACollectedGoldTileLooksPressedAndItsCountDrawsOverTheRain) {
    GameFixture g({testing::ChartText(100, testing::SingleTiles(12))});
    ASSERT_TRUE(g.LoadSong(0));
    GoldWinDown& rain = *g.scene.goldRain;
    ASSERT_FALSE(rain.lstGold.empty());
    // Starts the rain directly, so no song has to be played to its end first.
    rain.LoadData();
    std::vector<InfoGoldWinDown*> shown;
    for (InfoGoldWinDown* gold : rain.lstGold)
        if (gold->gameObject().activeSelf()) shown.push_back(gold);
    // Two tiles are needed, because the count checked below is the one after two collections.
    ASSERT_GE(shown.size(), 2u);
    for (InfoGoldWinDown* gold : {shown[0], shown[1]}) {
        gold->CollGold();
        // Time for the coin's flight to finish; its opacity is checked at the end of it.
        g.tw.Run(0.3);
        EXPECT_FLOAT_EQ(gold->imgNoteGold->alpha(), ui::kDimmed) << "as a pressed tile";
        EXPECT_FLOAT_EQ(gold->imgGold->alpha(), 0) << "its coin has flown";
    }
    // Read once after both tiles. The label gives back its raw text, so the coin's picture tag is
    // part of the comparison.
    EXPECT_EQ(rain.txtGoldTaped->text(), "<sprite=0> +4");
    // Drawn in tree order: the count comes after the rain's lines under one parent.
    const platform::GameObject& count = rain.txtGoldTaped->gameObject();
    // Sibling indexes give a drawing order only among children of one parent, so this has to hold
    // before the two are compared.
    ASSERT_EQ(count.parent(), rain.gameObject().parent());
    EXPECT_GT(count.siblingIndex(), rain.gameObject().siblingIndex());
}

}  // namespace
}  // namespace keyrain
