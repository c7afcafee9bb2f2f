/*
 * Checks how taps and passed tiles become points, combo, stars and background changes, by calling
 * the game's methods directly instead of playing. The fixture loads a song, starts the run and
 * stops the column, so tiles stay put. Score and combo live in a singleton and build up across
 * calls, so tests that loop over cases set both before each one.
 */
#include <gtest/gtest.h>

#include <limits>

#include "gameplay/info_node.h"
#include "menu/theme_manager.h"
#include "play_ui/effect_on_game.h"
#include "shell/loader.h"
#include "support/game/game_fixture.h"

namespace keyrain {
namespace {

using testing::GameFixture;

struct ScoringTest : ::testing::Test {
    // Sixty tiles divide evenly: 20 to a third for the stars, 10 to a sixth for the backgrounds.
    GameFixture g{{testing::ChartText(100, testing::SingleTiles(60))}};
    void SetUp() override {
        g.scene.loader->LoadToPlay(0);
        ASSERT_TRUE(g.RunUntil([] { return SpawnNode::isLoadDone; }, 2));
        GamePlayManager::Get().START_GAMEPLAY();
        SpawnNode::Get().isRunNotes = false;  // keep the column still: the test taps by hand
    }
    GamePlayManager& run() { return GamePlayManager::Get(); }
};

TEST_F(ScoringTest, FieldGeometryFollowsTheTileHeight) {
    EXPECT_EQ(run().sizeNode, 320);
    // Whole-number division: 320 / 3 is 106, so yPosTap is -214 and PosPerfect -374.
    EXPECT_EQ(run().yPosTap, 320 / 3 - 320);
    EXPECT_EQ(EffectOnGame::Get().PosPerfect, run().yPosTap - 160);
    EXPECT_FLOAT_EQ(EffectOnGame::Get().distancePer, 106);
    EXPECT_FLOAT_EQ(EffectOnGame::Get().distanceGreat, 306);
}

// The score stops at the top of its range: it never wraps negative (a negative score would pay
// negative coins).
TEST_F(ScoringTest, TheScoreSaturatesInsteadOfWrapping) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    for (int kind = 0; kind < 3; ++kind) {
        // Three short of the top, while each kind adds more than that, so a plain 32-bit sum would
        // overflow.
        run().iScore = kMax - 3;
        run().iCombo = 1000;
        if (kind == 0) run().UpScore(true, 5);
        if (kind == 1) run().UpScore(false, 2 + 3);
        if (kind == 2) run().UpScorePerPlus();
        EXPECT_EQ(run().iScore, kMax) << kind;
    }
}

TEST_F(ScoringTest, RatingLimitsAreStrict) {
    EffectOnGame& fx = EffectOnGame::Get();
    const float p = static_cast<float>(fx.PosPerfect);
    struct Case {
        float offset;
        int points;  // from an empty combo
    };
    // 105.9 to either side still earns 5, 106 drops to 2 and 306 to 1, which even a tap 2000 away
    // gets.
    for (Case c : {Case{0, 5}, Case{105.9f, 5}, Case{-105.9f, 5}, Case{106, 2}, Case{305.9f, 2},
                   Case{306, 1}, Case{-306, 1}, Case{2000, 1}}) {
        run().iScore = 0;
        run().iCombo = 0;
        fx.ShowStatusTap(p + c.offset);
        EXPECT_EQ(run().iScore, c.points) << "offset " << c.offset;
    }
}

TEST_F(ScoringTest, PerfectStreaksRaiseTheirScoreAndAnythingElseEndsThem) {
    run().UpScore(true, 5);
    run().UpScore(true, 5);
    run().UpScore(false, 2);
    run().UpScore(true, 5);
    // 5 + 5 + 2 + 5: the 2 clears the combo, so the last Perfect is the first of a new one.
    EXPECT_EQ(run().iScore, 17);
    EXPECT_EQ(run().iCombo, 1);

    run().iScore = 0;
    run().iCombo = 0;
    std::vector<int> gains;
    for (int k = 1; k <= 21; ++k) {
        const int before = run().iScore;
        run().UpScore(true, 5);
        gains.push_back(run().iScore - before);
    }
    // Gains count from zero, so index 9 is the tenth Perfect, the last one worth 5.
    EXPECT_EQ(gains[9], 5);
    EXPECT_EQ(gains[10], 6) << "the 11th Perfect";
    EXPECT_EQ(gains[20], 7) << "the 21st Perfect";
    const int combo = run().iCombo;
    run().UpScorePerPlus();
    EXPECT_EQ(run().iCombo, combo) << "the long-tile bonus leaves the combo";
}

TEST_F(ScoringTest, StarsComeAtAThirdTwoThirdsAndTheEndOfPassedTiles) {
    SpawnNode& spawner = SpawnNode::Get();
    spawner.isRunNotes = true;
    std::vector<int> starAt;
    for (int passed = 1; passed <= 60; ++passed) {
        const int before = spawner.iStar;
        // Each call counts one more tile as passed, so the same node can serve all sixty times.
        spawner.SpawnNext(*spawner.lstNotesPool[0]);
        if (spawner.iStar != before) starAt.push_back(passed);
    }
    EXPECT_EQ(starAt, (std::vector<int>{20, 40, 60}));
    EXPECT_EQ(run().iStar, 3);
    EXPECT_TRUE(run().IsInvoking("EndNoteWin")) << "the third star ends the song a second later";
}

TEST_F(ScoringTest, BackgroundChangesEverySixthOfTheTapsAtMostFiveTimes) {
    ThemeManager* theme = run().Theming;
    ASSERT_NE(theme, nullptr);
    std::vector<int> changedAt;
    for (int tap = 1; tap <= 60; ++tap) {
        const int stage = theme->idBG;
        run().UpNotes();
        if (theme->idBG != stage) changedAt.push_back(tap);
    }
    // The 60th tap completes a sixth sixth but changes nothing, as five changes are the cap.
    EXPECT_EQ(changedAt, (std::vector<int>{10, 20, 30, 40, 50}));
}

}  // namespace
}  // namespace keyrain
