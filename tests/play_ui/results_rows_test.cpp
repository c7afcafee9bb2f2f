// The results screen's short song rows, pressed through the real pointer
// path once the menu has slid in: play, unlock by coins, unlock by advert.
#include <gtest/gtest.h>

#include <string>

#include "menu/info_level.h"
#include "menu/list_level_v2.h"
#include "menu/popup_ads_gold.h"
#include "platform/render/label.h"
#include "play_ui/scene_end_game.h"
#include "shell/loader.h"
#include "support/game/game_fixture.h"
#include "support/pointer_driver.h"

namespace keyrain {
namespace {

// Opens the results over three songs and waits until their rows can be pressed. The references
// point into the game fixture, which therefore has to be declared first.
struct RowsFixture {
    testing::GameFixture g{{testing::ChartText(100, testing::SingleTiles(6)),
                            testing::ChartText(100, testing::SingleTiles(6)),
                            testing::ChartText(100, testing::SingleTiles(6))}};
    SceneEndGame& results = *g.scene.results;
    DataManager& data = *g.scene.data;
    testing::PointerDriver finger{g.input()};

    // Song 1 locked (it costs 100), the results of song 0 ready.
    explicit RowsFixture(std::int32_t gold) {
        g.services.store->SetInt("KEY_LEVEL1", 0);
        // SetGold adds to the balance, so the difference is passed to land exactly on the wanted
        // amount.
        data.SetGold(gold - data.GetGold());
        g.scene.gameplay->SetActive(true);
        results.ShowEndGame(0, 0, 0);  // no coins: the balance stays as set
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function and
        // cannot be used in a constructor.
        EXPECT_TRUE(g.RunUntil([&] { return results.isReady(); }, 3));
    }
    // Finds the row by the song it shows, not by position, since the list's holders are recycled.
    // Holders with a negative item index show nothing and are passed over.
    InfoLevel& Row(std::int32_t song) {
        const platform::RecyclingListView& view = *results.ListLevel->view();
        for (std::size_t i = 0; i < view.holderCount(); ++i) {
            const auto& h = static_cast<const MyListItemViewsHolder&>(view.holder(i));
            if (h.itemIndex >= 0 && h.infoLevel && h.infoLevel->idLevel == song)
                return *h.infoLevel;
        }
        // The failure is recorded without stopping, and the first holder is returned only because
        // a reference is needed; this relies on the list having at least one holder.
        ADD_FAILURE() << "no row shows song " << song;
        return *static_cast<const MyListItemViewsHolder&>(view.holder(0)).infoLevel;
    }
    // A failed ASSERT here leaves this helper only, so the calling test goes on to its own checks.
    void Press(platform::GameObject* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->activeInHierarchy());
        finger.Tap(g.tw, button->transform().position().xy());
    }
};

TEST(ResultsRows, ALockedSongShowsItsPriceAndBothWaysToUnlock) {
    RowsFixture f(0);
    InfoLevel& locked = f.Row(1);
    EXPECT_EQ(std::string(locked.NAMESONG->text()), "Song 1");
    EXPECT_EQ(std::string(locked.txtPrice->text()), "100");
    EXPECT_FALSE(locked.ButtonPlay->activeSelf());
    // Offered even with a balance of 0: the price is checked when the button is pressed, not when
    // the row is drawn.
    EXPECT_TRUE(locked.ButtonGold->activeSelf());
    EXPECT_TRUE(locked.ButtonAds->activeSelf());
    InfoLevel& free = f.Row(2);
    EXPECT_TRUE(free.ButtonPlay->activeSelf());
    EXPECT_FALSE(free.ButtonGold->activeSelf());
}

TEST(ResultsRows, PlayStartsTheSongFromTheResults) {
    RowsFixture f(0);
    f.Press(f.Row(2).ButtonPlay);
    // Guards the back() call below, which is undefined on an empty list.
    ASSERT_FALSE(Loader::Get().lstIDPlay.empty());
    EXPECT_EQ(Loader::Get().lstIDPlay.back(), 2);
    EXPECT_TRUE(Loader::Get().isBusy());
}

TEST(ResultsRows, CoinsUnlockWhenThereAreEnoughAndOfferFreeCoinsOtherwise) {
    {
        // The inner scope ends this world before the second one is built.
        RowsFixture f(50);
        f.Press(f.Row(1).ButtonGold);
        EXPECT_EQ(f.data.GetLevel(1), 0);
        // 50 is below the price of 100, so nothing is spent and the song stays locked.
        EXPECT_EQ(f.data.GetGold(), 50);
        EXPECT_TRUE(f.g.scene.adsGold->gameObject().activeSelf()) << "the free-coins popup";
        EXPECT_FALSE(Loader::Get().isBusy());
    }
    RowsFixture f(150);
    f.Press(f.Row(1).ButtonGold);
    EXPECT_EQ(f.data.GetLevel(1), 1);
    // 150 - 100 = 50: the price is taken once, and the song starts without a second press.
    EXPECT_EQ(f.data.GetGold(), 50);
    ASSERT_FALSE(Loader::Get().lstIDPlay.empty());
    EXPECT_EQ(Loader::Get().lstIDPlay.back(), 1);
}

TEST(ResultsRows, AnAdvertUnlocksTheSongItWasAskedFor) {
    RowsFixture f(0);
    f.Press(f.Row(1).ButtonAds);
    f.g.tw.Frames(2);  // the advert's reward arrives on a later frame
    EXPECT_EQ(f.data.GetLevel(1), 1);
    // The advert replaces the price, so a balance of 0 is enough and stays untouched.
    EXPECT_EQ(f.data.GetGold(), 0);
    ASSERT_FALSE(Loader::Get().lstIDPlay.empty());
    EXPECT_EQ(Loader::Get().lstIDPlay.back(), 1);
}

}  // namespace
}  // namespace keyrain
