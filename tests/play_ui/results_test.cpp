/*
 * Follows the coins of a finished run from the store to the screen. Every test keeps two views of
 * the balance apart: the stored one, which has to be right the moment coins are earned, and the
 * top bar's text, which catches up as the animation plays. Times are read from the simulated clock
 * and from the start times of recorded sounds, so a sound stands for the visual event it
 * accompanies. Runs cut short, queued rewards, reduced motion and balances near the integer limit
 * must all leave the same totals as an undisturbed run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "data/player_options.h"
#include "menu/game_menu_manager.h"
#include "menu/money_counters.h"
#include "platform/audio/audio_recording.h"
#include "platform/render/image.h"
#include "platform/render/label.h"
#include "play_ui/gold_reward.h"
#include "play_ui/gold_win_down.h"
#include "play_ui/scene_end_game.h"
#include "support/game/game_fixture.h"

namespace keyrain {
namespace {

using testing::GameFixture;
// One step of the simulated clock, the finest tolerance a timing check can ask for.
constexpr double kFrame = 1.0 / 60;
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// One song with its gameplay active, ready for ShowEndGame. The audio cast is unchecked: it holds
// only while the game fixture supplies the recording backend.
struct ResultsFixture {
    GameFixture g{{testing::ChartText(100, testing::SingleTiles(6))}};
    SceneEndGame& results = *g.scene.results;
    DataManager& data = *g.scene.data;
    GoldReward& flyIn = *results.GoldRewardz;
    platform::RecordingBackend& audio = static_cast<platform::RecordingBackend&>(*g.services.audio);

    ResultsFixture() { g.scene.gameplay->SetActive(true); }

    double now() { return g.world().time(); }
    // The menu's upper edge in world units. The pivot's y is the fraction of the height below the
    // position, so the rest lies above: at height 200 and pivot 0.5 the edge is 100 over the
    // position. Scale is not taken into account.
    float MenuTop() {
        const platform::Transform& menu = results.MenuEG->transform();
        return menu.position().y + (1 - menu.pivot().y) * menu.size().y;
    }
    std::string Text(platform::Label* label) { return std::string(label->text()); }
    std::string TopGold() { return Text(MoneyCounters::Get().tmpGold); }
    // Start times (from t0) of the clip's playbacks.
    std::vector<double> Played(const platform::AudioClipPtr& clip, double t0) {
        std::vector<double> out;
        for (const auto& p : audio.playbacks())
            if (p.clip == clip && p.startTime >= t0 - 1e-9) out.push_back(p.startTime - t0);
        return out;
    }
};

struct TimelineCase {
    std::int32_t score, stars;
};

class ResultsTimeline : public ::testing::TestWithParam<TimelineCase> {};

// Stars land 0.5 s apart from 0.25 s, the count-up starts 0.5 s after each
// star's start and lasts score / 2000 s, the menu slides in 0.5 s later over
// 0.15 s.
TEST_P(ResultsTimeline, StarsCountUpAndMenuKeepTheirTimes) {
    const auto [score, stars] = GetParam();
    ResultsFixture f;
    SfxManager& sfx = SfxManager::Get();
    // Taken before the screen opens, because ShowEndGame stores the run's coins at once.
    const std::int32_t before = f.data.GetGold();
    const double t0 = f.now();
    f.results.ShowEndGame(0, score, stars);
    // Integer division drops the part below 100: 1234 points and 1 star give 12 + 10 = 22.
    const std::int32_t coins = score / 100 + 10 * stars;
    EXPECT_EQ(f.data.GetGold(), before + coins) << "stored when earned, as the screen opens";
    EXPECT_EQ(f.TopGold(), std::to_string(before)) << "the top bar waits for the count-up";
    EXPECT_EQ(f.Text(f.results.txtHightScore), "Highest Score | " + std::to_string(score));

    // For 3000 points and 3 stars the count-up starts at 1.5 s, ends at 3.0 s, and the menu is in
    // place at 3.65 s.
    const double countStart = 0.5 * stars;
    const double counted = countStart + static_cast<double>(static_cast<float>(score) / 2000.f);
    // -1 means not seen yet, so each time keeps the first frame on which its condition held.
    double coinsAt = -1, readyAt = -1;
    bool menuMovedEarly = false;
    ASSERT_TRUE(f.g.RunUntil(
        [&] {
            const double t = f.now() - t0;
            if (coinsAt < 0 && !f.Text(f.results.txtGoldPlus).empty()) coinsAt = t;
            if (readyAt < 0 && f.results.isReady()) readyAt = t;
            // Below the screen's bottom edge until the slide.
            if (t < counted + 0.5 - kFrame && f.MenuTop() > -640 + 1e-3) menuMovedEarly = true;
            return readyAt >= 0;
        },
        counted + 2));

    const std::vector<double> lands = f.Played(sfx.lstClipStarEG.at(0), t0);
    std::vector<double> starTimes;
    // Each star has its own clip. Gathering them clip by clip, not by time, makes entry i the
    // sound of star i, so the check below also fails if the clips play in the wrong order.
    for (std::size_t i = 0; i < 3; ++i)
        for (double t : f.Played(sfx.lstClipStarEG.at(i), t0))
            starTimes.push_back(t);
    ASSERT_EQ(starTimes.size(), static_cast<std::size_t>(stars));
    for (std::size_t i = 0; i < starTimes.size(); ++i)
        EXPECT_NEAR(starTimes[i], 0.25 + 0.5 * static_cast<double>(i), kFrame) << "star " << i;
    const std::vector<double> ticks = f.Played(sfx.clipCountScore, t0);
    ASSERT_FALSE(ticks.empty());
    EXPECT_NEAR(ticks.front(), countStart, kFrame);
    // Half a frame more than for sounds, as these moments are noticed by polling and not taken
    // from a recorded start time.
    EXPECT_NEAR(coinsAt, counted, 1.5 * kFrame);
    // 0.65 is the wait of 0.5 s plus the slide of 0.15 s.
    EXPECT_NEAR(readyAt, counted + 0.65, 1.5 * kFrame);
    EXPECT_FALSE(menuMovedEarly) << "the menu waits off screen until 0.5 s after the count-up";

    EXPECT_EQ(f.Text(f.results.txtScore_EG), std::to_string(score));
    EXPECT_EQ(f.Text(f.results.txtGoldPlus), "<sprite=0>+" + std::to_string(coins));
    // With nothing earned there is nothing to double, which the run of 0 points and 0 stars
    // covers.
    EXPECT_EQ(f.results.ButtonX2Ads->activeSelf(), coins >= 1);
    EXPECT_EQ(f.results.MenuEG->transform().anchoredPosition().y, 0);
    EXPECT_FALSE(f.results.PanelActive->activeSelf());
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(f.results.lstStarOn[i]->alpha(), i < static_cast<std::size_t>(stars) ? 1 : 0);
    EXPECT_EQ(f.TopGold(), std::to_string(before + coins));
    // The count-up changes the display only; a second store at its end would show here.
    EXPECT_EQ(f.data.GetGold(), before + coins) << "stored once";
}

// Besides a full and a partial run, 99 points earn no coin from the score, and the empty run has a
// count-up of zero length that still has to tick and bring in the menu.
INSTANTIATE_TEST_SUITE_P(Runs, ResultsTimeline,
                         ::testing::Values(TimelineCase{3000, 3}, TimelineCase{1234, 1},
                                           TimelineCase{99, 2}, TimelineCase{0, 0}));

TEST(Results, CoinsOfARun) {
    struct Case {
        std::int32_t score, stars, coins;
    };
    // 1234 points and 3 stars give 12 + 30 = 42. The largest score stays in range because it is
    // divided by 100 before the stars are added.
    for (const Case& c : {Case{0, 0, 0}, Case{99, 1, 10}, Case{1234, 3, 42}, Case{100, 0, 1},
                          Case{kMax, 3, kMax / 100 + 30}})
        EXPECT_EQ(SceneEndGame::GoldOfRun(c.score, c.stars), c.coins) << c.score << " " << c.stars;
}

TEST(Results, AvatarIsCappedAtTheLastPicture) {
    ResultsFixture f;
    // Pictures run from 0 to 19. Song 19 is the last with its own, and song 25 falls back to 19.
    for (auto [song, icon] :
         {std::pair{0, 0}, std::pair{18, 18}, std::pair{19, 19}, std::pair{25, 19}}) {
        f.results.ShowEndGame(song, 0, 0);
        EXPECT_EQ(f.Text(f.results.txtAvatar), "<sprite=" + std::to_string(icon) + ">") << song;
        f.results.ResetEndGame();
    }
}

TEST(Results, AFinishedSongAndAStoppedRunLookDifferent) {
    ResultsFixture f;
    f.results.ShowEndGame(0, 900, 3);
    const std::string won = f.Text(f.results.txtOutcome);
    const platform::Color wonColor = f.results.txtOutcome->color();
    // Clears the first outcome so the second is presented from a fresh screen.
    f.results.ResetEndGame();
    f.results.ShowEndGame(0, 400, 1);
    EXPECT_NE(f.Text(f.results.txtOutcome), won);
    EXPECT_NE(f.results.txtOutcome->color(), wonColor);
}

// The gold rain stored its coins before the screen opened; the screen shows
// them in the total and the top bar counts them in with the run's coins.
TEST(Results, GoldRainCoinsShowInTheTotal) {
    ResultsFixture f;
    const std::int32_t before = f.data.GetGold();
    // Recreates by hand what the rain leaves behind: its tally, and the same 16 already added to
    // the balance.
    GoldWinDown::Get().iGoldTaped = 16;
    f.data.SetGold(16);
    f.results.ShowEndGame(0, 1234, 3);
    // The bar leaves out the rain's coins too, although they were stored before the screen opened.
    EXPECT_EQ(f.TopGold(), std::to_string(before));
    ASSERT_TRUE(f.g.RunUntil([&] { return f.results.isReady(); }, 5));
    // 16 from the rain, 12 from the score and 30 from the stars.
    EXPECT_EQ(f.Text(f.results.txtGoldPlus), "<sprite=0>+58");
    EXPECT_NE(f.Text(f.results.txtGoldFrom).find("16"), std::string::npos);
    EXPECT_EQ(f.TopGold(), std::to_string(before + 58));
    EXPECT_EQ(f.data.GetGold(), before + 58);
    // Twice the run's own 42. The rain's 16 are not multiplied, which would have given 116.
    EXPECT_EQ(f.Text(f.results.txtX2).find("+84") != std::string::npos, true)
        << "the advert doubles the run's coins: " << f.Text(f.results.txtX2);
}

// Each coin tapped in the gold rain is worth 2; the rain stores them as it
// ends and the results that follow show them in the total.
TEST(Results, TheGoldRainPaysTwoPerCoinIntoTheResults) {
    ResultsFixture f;
    const std::int32_t before = f.data.GetGold();
    GoldWinDown& rain = GoldWinDown::Get();
    rain.LoadData();
    // Tapped before the rain is started, so starting it must not clear the tally.
    for (int i = 0; i < 5; ++i)
        rain.UpGoldTaped();
    EXPECT_EQ(rain.iGoldTaped, 10);
    rain.GoldRewardMode();
    // Nothing in the test opens the results; the rain has to do that itself when it ends.
    ASSERT_TRUE(f.g.RunUntil([&] { return f.results.gameObject().activeSelf(); }, 7));
    EXPECT_EQ(f.data.GetGold(), before + 10);
    ASSERT_TRUE(f.g.RunUntil([&] { return f.results.isReady(); }, 3));
    EXPECT_EQ(f.Text(f.results.txtGoldPlus), "<sprite=0>+10") << "a run of no score, no star";
    EXPECT_EQ(f.TopGold(), std::to_string(before + 10));
}

// The bonus is stored when granted, flies in, and can be taken once.
TEST(Results, DoubleCoinsAreStoredAtOnceAndTakenOnce) {
    ResultsFixture f;
    f.results.ShowEndGame(0, 1234, 3);
    ASSERT_TRUE(f.g.RunUntil([&] { return f.results.isReady(); }, 5));
    // Read once the run's own coins are in, so the differences below are the bonus alone.
    const std::int32_t before = f.data.GetGold();
    const double t0 = f.now();
    f.results.ButtonX2Reward();
    f.g.tw.Frames(2);  // the advert's reward arrives on a later frame
    EXPECT_EQ(f.data.GetGold(), before + 84);
    // The run's 42 plus the bonus of 84.
    EXPECT_EQ(f.Text(f.results.txtGoldPlus), "<sprite=0>+126") << "the card shows all it paid";
    EXPECT_FALSE(f.results.ButtonX2Ads->activeSelf());
    EXPECT_TRUE(f.flyIn.isPaying());
    f.results.AdsDone_x2Reward();  // a second grant pays nothing
    EXPECT_EQ(f.data.GetGold(), before + 84);
    EXPECT_EQ(f.TopGold(), std::to_string(before)) << "the counter waits for the coins";
    ASSERT_TRUE(f.g.RunUntil([&] { return !f.flyIn.isPaying(); }, 3));
    EXPECT_EQ(f.TopGold(), std::to_string(before + 84));
    // One sound per flying coin. A second grant that animated without paying would still be caught
    // here, as it would double the count.
    EXPECT_EQ(f.Played(SfxManager::Get().GoldUp, t0).size(), f.flyIn.lstGoldReward.size());
}

// Ten coins: the flights start at 0.45 s and land 0.025 s apart from 0.7 s;
// the counter starts at 0.95 s. The store holds the coins from the call on.
TEST(CoinFlyIn, CoinsLandOnTimeAndTheCounterFollowsTheStore) {
    ResultsFixture f;
    // The landing times below assume this number, so another count stops the test.
    ASSERT_EQ(f.flyIn.lstGoldReward.size(), 10u);
    const std::int32_t before = f.data.GetGold();
    const double t0 = f.now();
    f.flyIn.ShowReward(100);
    EXPECT_EQ(f.data.GetGold(), before + 100);
    EXPECT_TRUE(f.flyIn.imgBG->gameObject().activeInHierarchy());
    double countAt = -1;
    ASSERT_TRUE(f.g.RunUntil(
        [&] {
            // The first change of the text marks the start of the count, whatever value it shows
            // by then.
            if (countAt < 0 && f.TopGold() != std::to_string(before)) countAt = f.now() - t0;
            return !f.flyIn.isPaying();
        },
        3));
    const std::vector<double> clinks = f.Played(SfxManager::Get().GoldUp, t0);
    ASSERT_EQ(clinks.size(), 10u);
    // The last coin lands at 0.7 + 9 * 0.025 = 0.925 s, just before the counter starts.
    for (std::size_t i = 0; i < clinks.size(); ++i)
        EXPECT_NEAR(clinks[i], 0.7 + 0.025 * static_cast<double>(i), kFrame) << "coin " << i;
    EXPECT_NEAR(countAt, 0.95, 1.5 * kFrame);
    EXPECT_EQ(f.TopGold(), std::to_string(before + 100));
    EXPECT_FALSE(f.flyIn.gameObject().activeSelf());
    EXPECT_EQ(f.flyIn.imgBG->alpha(), GoldReward::kDimAlpha) << "back at rest";
    // Coins return to the centre at zero scale, which leaves them ready for the next reward.
    for (platform::Transform* coin : f.flyIn.lstGoldReward) {
        EXPECT_EQ(coin->localScale().x, 0);
        EXPECT_EQ(coin->localPosition().x, 0);
    }
}

// A second reward while one is paid out waits for it instead of animating
// the same coins; one arriving during the fade starts at once.
TEST(CoinFlyIn, ASecondRewardIsQueued) {
    // 0.3 s falls before the first coins take off; 1.1 s falls after the counter has started.
    for (const double second : {0.3, 1.1}) {
        ResultsFixture f;
        const std::int32_t before = f.data.GetGold();
        const double t0 = f.now();
        f.flyIn.ShowReward(100);
        f.g.tw.Run(second);
        f.flyIn.ShowReward(84);
        // Queueing delays the animation only: both amounts are stored as soon as they are given.
        EXPECT_EQ(f.data.GetGold(), before + 184) << second;
        ASSERT_TRUE(f.g.RunUntil([&] { return !f.flyIn.isPaying(); }, 5));
        const std::vector<double> clinks = f.Played(SfxManager::Get().GoldUp, t0);
        ASSERT_EQ(clinks.size(), 20u) << second;
        // A burst needs 0.7 s before its first landing. Played over the first, the reward given at
        // 0.3 s would land at 1.0 s, only 0.075 s after the first one's last coin.
        EXPECT_GE(clinks[10] - clinks[9], 0.7 - kFrame)
            << second << ": the second coins burst once the first have been counted";
        EXPECT_EQ(f.TopGold(), std::to_string(before + 184)) << second;
    }
}

// Leaving at any moment of the presentation or the fly-in keeps every coin,
// stored exactly once.
TEST(Results, QuittingMidAnimationKeepsTheCoins) {
    // With 3 stars the count-up runs from 1.5 s to about 2.12 s and the menu arrives near 2.77 s.
    // The four moments fall before the first star lands, between the second and third, during the
    // count-up, and in the wait for the menu.
    for (const double leaveAt : {0.1, 0.8, 1.6, 2.5}) {
        ResultsFixture f;
        const std::int32_t before = f.data.GetGold();
        f.results.ShowEndGame(0, 1234, 3);
        f.g.tw.Run(leaveAt);
        f.results.Home_Click();
        ASSERT_TRUE(f.g.RunUntil([&] { return !f.results.gameObject().activeSelf(); }, 1));
        // Gives anything still scheduled time to fire, so a late second payment would show.
        f.g.tw.Run(3);
        EXPECT_EQ(f.data.GetGold(), before + 42) << leaveAt;
        EXPECT_EQ(f.data.GetLevel_HightScore(0), 1234) << leaveAt;
        EXPECT_EQ(f.data.GetLevel_BestStar(0), 3) << leaveAt;
    }
    ResultsFixture f;
    f.results.ShowEndGame(0, 1234, 3);
    ASSERT_TRUE(f.g.RunUntil([&] { return f.results.isReady(); }, 5));
    const std::int32_t before = f.data.GetGold();
    f.results.AdsDone_x2Reward();
    // The coins have left at 0.45 s but none has landed before 0.7 s.
    f.g.tw.Run(0.5);
    f.results.ResetEndGame();  // mid fly-in
    f.g.tw.Run(2);
    EXPECT_EQ(f.data.GetGold(), before + 84);
}

// Shakes overlap (stars 0.5 s apart, shakes 1 s long) and screens are left
// mid-shake: the panel still ends exactly where it rests.
TEST(Results, TwentyScreensLeaveThePanelExactlyAtRest) {
    ResultsFixture f;
    const platform::Vec3 rest = f.results.ShakeBody->localPosition();
    const platform::Vec3 panel = f.results.transform().localPosition();
    auto& tweens = f.g.world().system<platform::Tweens>();
    for (int i = 0; i < 20; ++i) {
        f.results.ShowEndGame(0, 3000, 3);
        // By 0.9 s two stars have landed and the panel is mid-shake; by 4.0 s the whole
        // presentation, which takes 3.65 s, is over. Alternating them mixes interrupted screens
        // with complete ones.
        f.g.tw.Run(i % 2 == 0 ? 0.9 : 4.0);
        f.results.ResetEndGame();
        // Resetting must stop the tweens, not just restore positions, or a leftover one would move
        // the panel again on the next frame.
        EXPECT_FALSE(tweens.IsTweening(f.results.ShakeBody->gameObject())) << i;
        EXPECT_FALSE(tweens.IsTweening(*f.results.MenuEG)) << i;
        for (platform::Image* star : f.results.lstStarOn)
            EXPECT_FALSE(tweens.IsTweening(star->gameObject())) << i;
        // Compared exactly on every round, since a small error left by each shake would add up
        // over twenty screens.
        EXPECT_EQ(f.results.ShakeBody->localPosition(), rest) << i;
        EXPECT_EQ(f.results.MenuEG->transform().anchoredPosition().y, f.results.yPosMenuOld) << i;
    }
    EXPECT_EQ(f.results.transform().localPosition(), panel);
    // Taken after the last reset; if the number grows in the next 3 s, a count-up outlived its
    // screen.
    const std::size_t ticks = f.Played(SfxManager::Get().clipCountScore, 0).size();
    f.g.tw.Run(3);
    EXPECT_EQ(f.Played(SfxManager::Get().clipCountScore, 0).size(), ticks)
        << "the ticks stop with the screen";
}

// Reduced motion: each star is simply there when it would have landed, with its sound; the
// panel never shakes and no star grows or fades.
TEST(Results, UnderReducedMotionTheStarsSimplyAppear) {
    ResultsFixture f;
    ASSERT_TRUE(PlayerOptions::SetReducedMotion(f.data, true));
    const platform::Vec3 rest = f.results.ShakeBody->localPosition();
    const double t0 = f.now();
    f.results.ShowEndGame(0, 3000, 3);
    // Gathered over every poll until the menu is ready, because a brief shake or fade would leave
    // no trace in the final state.
    bool moved = false, inBetween = false;
    ASSERT_TRUE(f.g.RunUntil(
        [&] {
            moved = moved || f.results.ShakeBody->localPosition() != rest;
            for (platform::Image* star : f.results.lstStarOn) {
                const float a = star->alpha();
                // A star may be fully hidden, or fully lit at its normal scale. Scale is ignored
                // while it is hidden, as nobody can see it.
                inBetween = inBetween || (a != 0 && a != 1) ||
                            (a == 1 && star->transform().localScale() != platform::Vec3::One());
            }
            return f.results.isReady();
        },
        5));
    EXPECT_FALSE(moved);
    EXPECT_FALSE(inBetween);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(f.results.lstStarOn[i]->alpha(), 1) << i;
        const std::vector<double> landed = f.Played(SfxManager::Get().lstClipStarEG.at(i), t0);
        ASSERT_EQ(landed.size(), 1u) << i;
        // Same landing times as with full motion, so the option changes the look and not the pace.
        EXPECT_NEAR(landed[0], 0.25 + 0.5 * static_cast<double>(i), kFrame) << i;
    }
}

// A tampered store: sums saturate instead of wrapping.
TEST(Results, CoinAndStarSumsSaturate) {
    ResultsFixture f;
    platform::SettingsStore& store = *f.g.services.store;
    // Five below the limit, so the run's 42 coins would overflow a plain 32-bit sum.
    store.SetInt("KEY_MONEY_GOLD", kMax - 5);
    store.SetInt("KEY_MONEY_STAR", kMax - 1);
    // The most negative best result: subtracting it from 3 does not fit in 32 bits either.
    store.SetInt("KEY_LEVEL_STAR0", std::numeric_limits<std::int32_t>::min());
    f.results.ShowEndGame(0, 1234, 3);
    EXPECT_EQ(f.data.GetGold(), kMax);
    EXPECT_EQ(f.data.GetStar(), kMax);
    ASSERT_TRUE(f.g.RunUntil([&] { return f.results.isReady(); }, 5));
    // A bonus on a full balance adds nothing, yet its fly-in still has to finish and leave the
    // counter at the limit.
    f.results.AdsDone_x2Reward();
    EXPECT_EQ(f.data.GetGold(), kMax);
    ASSERT_TRUE(f.g.RunUntil([&] { return !f.flyIn.isPaying(); }, 3));
    EXPECT_EQ(f.TopGold(), std::to_string(kMax));
}

}  // namespace
}  // namespace keyrain
