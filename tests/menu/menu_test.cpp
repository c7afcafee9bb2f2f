// The menu's song list, rows and tabs, driven through their buttons on the
// whole game scene: what the list shows, what is stored, what is heard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_manager.h"
#include "menu/game_menu_manager.h"
#include "menu/info_level.h"
#include "menu/list_level_v2.h"
#include "menu/money_counters.h"
#include "platform/audio/audio_recording.h"
#include "platform/device/device.h"
#include "platform/input/list_view.h"
#include "platform/render/label.h"
#include "shell/loader.h"
#include "support/game/game_fixture.h"
#include "support/pointer_driver.h"

namespace keyrain {
namespace {

using testing::GameFixture;
using testing::SingleTiles;
using testing::TestSong;

// Eight songs: new 1 and 4, hot 2 and 6; songs 0 to 2 start unlocked.
const std::vector<TestSong> kSongs{{0, 0},   {1, 0},   {2, 0},   {0, 100},
                                   {1, 120}, {0, 150}, {2, 200}, {0, 250}};

struct MenuTest : ::testing::Test {
    GameFixture g{std::vector<std::string>(kSongs.size(), testing::ChartText(100, SingleTiles(4))),
                  platform::DeviceKind::Android, nullptr, kSongs};
    DataManager& data = DataManager::Get();
    GameMenuManager& menu = GameMenuManager::Get();
    ListLevelV2& list = ListLevelV2::Get();

    void SetUp() override { g.scene.menu->SetActive(true); }

    // The song indices the list shows, in order.
    std::vector<int> Shown() const {
        std::vector<int> out;
        for (const InfoDataLevel* level : list.Data.items())
            out.push_back(level->idLevel - 1);
        return out;
    }
    // The row bound to list position `index` (null when off screen).
    InfoLevel* RowAt(int index) const {
        auto* h = static_cast<MyListItemViewsHolder*>(list.view()->FindHolder(index));
        return h ? h->infoLevel : nullptr;
    }
    InfoLevel& RowOf(int song) const {
        for (int i = 0; i < list.Data.count(); ++i)
            if (InfoLevel* row = RowAt(i); row && row->idLevel == song) return *row;
        ADD_FAILURE() << "no row shows song " << song;
        return *RowAt(0);
    }
    static void Press(platform::GameObject* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->activeInHierarchy()) << button->name();
        button->GetComponent<platform::Button>()->Click();
    }
    void PressTab(platform::GameObject& bar, const std::string& tab) { Press(bar.Find(tab)); }
    // Lets the trip into the song a row started finish, then comes back to the menu.
    void BackToMenu() {
        g.tw.Run(2.0);
        Loader::Get().EndGame_BackMenu();
        g.tw.Run(1.0);
    }
    platform::RecordingBackend& audio() {
        return static_cast<platform::RecordingBackend&>(*g.services.audio);
    }
    // The sound effects heard since the last call, by clip name.
    std::vector<std::string> Heard() {
        std::vector<std::string> out;
        const auto& p = audio().playbacks();
        for (; heard_ < p.size(); ++heard_)
            out.push_back(p[heard_].clip->name());
        return out;
    }
    std::size_t heard_ = 0;
};

platform::GameObject& TopTabs() {
    return *GameMenuManager::Get().ListLevelMenu->gameObject().parent();
}

TEST_F(MenuTest, TopTabsShowTheirSelectionsWithOneSoundEach) {
    data.SetLevel_Fav(5, 1);
    data.SetLevel_Fav(3, 1);
    Heard();
    struct Case {
        int tab;
        std::vector<int> songs;
    };
    const Case cases[] = {
        {1, {1, 4}}, {2, {2, 6}}, {3, {3, 5}}, {0, {0, 1, 2, 3, 4, 5, 6, 7}}, {2, {2, 6}}};
    for (const Case& c : cases) {
        PressTab(TopTabs(), "Tab" + std::to_string(c.tab));
        EXPECT_EQ(Shown(), c.songs) << "tab " << c.tab;
        EXPECT_EQ(Heard(), std::vector<std::string>{"Sfx/ClickPage"});
        for (int t = 0; t < 4; ++t) {
            EXPECT_EQ(menu.lstFrameOn[t]->activeSelf(), t == c.tab);
            EXPECT_FLOAT_EQ(menu.lstTextOn[t]->alpha(), t == c.tab ? 1.f : 0.5f);
        }
        // Every row on screen shows the song at its place.
        for (int i = 0; i < list.Data.count(); ++i) {
            if (InfoLevel* row = RowAt(i)) {
                EXPECT_EQ(row->NAMESONG->text(), "Song " + std::to_string(c.songs[i]));
            }
        }
    }
}

TEST_F(MenuTest, TheSelectedTabAndNumbersOutOfRangeDoNothing) {
    PressTab(TopTabs(), "Tab1");
    list.view()->SetScrollOffset(40);
    Heard();
    for (int id : {1, -1, 5, 99})
        menu.ButtonMenuTop(id);
    for (int id : {0, -1, 3, 7})
        menu.ButtonMenuBottom(id);
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(menu.idMenuToped, 1);
    EXPECT_EQ(menu.idMenuBoted, 0);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 4}));
    EXPECT_TRUE(menu.lstSceneBot[0]->activeSelf());
}

TEST_F(MenuTest, BottomTabsSwitchPagesAndRefreshTheCountersOnTheSongsPage) {
    platform::GameObject& bar = *g.scene.menu->Find("BottomBar");
    PressTab(bar, "SettingsTab");
    EXPECT_EQ(Heard().back(), "Sfx/ClickMenu");
    EXPECT_TRUE(menu.lstSceneBot[2]->activeSelf());
    EXPECT_FALSE(menu.lstSceneBot[0]->activeSelf());
    EXPECT_EQ(menu.lstTextOn_Bot[2]->text(), "<sprite=1>");
    EXPECT_EQ(menu.lstTextOn_Bot[0]->text(), "<sprite=0>");
    data.SetGold(40);  // earned elsewhere; the label has not been told
    PressTab(bar, "SongsTab");
    EXPECT_TRUE(menu.lstSceneBot[0]->activeSelf());
    EXPECT_FALSE(menu.lstSceneBot[2]->activeSelf());
    EXPECT_EQ(MoneyCounters::Get().tmpGold->text(), "40");
}

TEST_F(MenuTest, RowsShowLockStateBadgesAndPictures) {
    data.SetLevel_BestStar(1, 2);
    list.ReloadData();
    const InfoLevel& free = RowOf(1);
    EXPECT_EQ(free.ID->text(), "2");
    EXPECT_EQ(free.HEAD->text(), "<sprite=1>");
    EXPECT_EQ(free.STATUS->text(), "<sprite=0>");  // new
    EXPECT_EQ(free.BESTSTAR->text(), "<sprite=2>");
    EXPECT_TRUE(free.ButtonPlay->activeSelf());
    EXPECT_FALSE(free.ButtonGold->activeSelf());
    EXPECT_FALSE(free.ButtonAds->activeSelf());
    const InfoLevel& locked = RowOf(5);
    EXPECT_EQ(locked.STATUS->text(), "");
    EXPECT_EQ(locked.BESTSTAR->text(), "<sprite=0>");
    EXPECT_EQ(locked.txtPrice->text(), "150");
    EXPECT_FALSE(locked.ButtonPlay->activeSelf());
    EXPECT_TRUE(locked.ButtonGold->activeSelf());
    EXPECT_TRUE(locked.ButtonAds->activeSelf());
}

TEST_F(MenuTest, HeartTogglesTheStoredFlagAndLeavesTheFavouritesAtOnce) {
    InfoLevel& row = RowOf(3);
    platform::GameObject* heart = row.gameObject().Find("ButtonFAV");
    Press(heart);
    EXPECT_EQ(data.store().GetInt("KEY_LEVEL_FAV3"), 1);
    EXPECT_EQ(row.FAV->text(), "<sprite=1>");
    EXPECT_EQ(Shown().size(), kSongs.size());  // the all tab keeps every song
    data.SetLevel_Fav(6, 1);
    PressTab(TopTabs(), "Tab3");
    ASSERT_EQ(Shown(), (std::vector<int>{3, 6}));
    Heard();
    Press(RowOf(3).gameObject().Find("ButtonFAV"));
    EXPECT_EQ(Heard(), std::vector<std::string>{"Sfx/Click"});
    EXPECT_EQ(data.store().GetInt("KEY_LEVEL_FAV3"), 0);
    EXPECT_EQ(Shown(), (std::vector<int>{6}));
    // The row that now shows song 6 shows its heart, not the one just cleared.
    EXPECT_EQ(RowAt(0)->FAV->text(), "<sprite=1>");
}

// An empty favourites tab tells the player how to fill it, and only while it is empty.
TEST_F(MenuTest, AnEmptyFavouritesTabSaysHowToAddASong) {
    platform::GameObject* empty = g.scene.root->Find("Menu/SongsPage/EmptyFav");
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->activeInHierarchy()) << "not over the all tab";
    PressTab(TopTabs(), "Tab3");
    ASSERT_TRUE(Shown().empty());
    EXPECT_TRUE(empty->activeInHierarchy());
    EXPECT_NE(empty->Find("Text")->GetComponent<platform::Label>()->text().find("heart"),
              std::string::npos);
    PressTab(TopTabs(), "Tab0");
    EXPECT_FALSE(empty->activeInHierarchy());
    Press(RowOf(2).gameObject().Find("ButtonFAV"));
    PressTab(TopTabs(), "Tab3");
    EXPECT_FALSE(empty->activeInHierarchy()) << "one song in it";
    Press(RowOf(2).gameObject().Find("ButtonFAV"));
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(empty->activeInHierarchy()) << "its last song taken out";
}

TEST_F(MenuTest, ACoinPurchaseTakesThePriceOnlyWhenThereIsEnough) {
    struct Case {
        int song, coins;  // songs 3, 4 and 5 cost 100, 120 and 150
        bool bought;
    };
    for (const Case c : {Case{3, 100, true}, Case{4, 119, false}, Case{5, 400, true}}) {
        data.SetGold(c.coins - data.GetGold());
        InfoLevel& row = RowOf(c.song);
        Heard();
        Press(row.ButtonGold);
        const int price = kSongs[static_cast<std::size_t>(c.song)].price;
        EXPECT_EQ(data.GetGold(), c.bought ? c.coins - price : c.coins) << c.song;
        EXPECT_EQ(data.GetLevel(c.song), c.bought ? 1 : 0);
        EXPECT_EQ(row.ButtonPlay->activeSelf(), c.bought);
        EXPECT_EQ(row.ButtonGold->activeSelf(), !c.bought);
        EXPECT_EQ(Heard(), std::vector<std::string>{c.bought ? "Sfx/Unlock" : "Sfx/GoldNot"});
        EXPECT_EQ(Loader::Get().idPlay(), c.bought ? c.song : 3);  // the last song started
        if (c.bought) BackToMenu();
    }
}

// A row drawn before its song was unlocked (bought, or unlocked on the
// results screen) still shows the coin button; a tap on it charges nothing.
TEST_F(MenuTest, ATapOnAStaleCoinButtonChargesNothing) {
    data.SetGold(500);
    InfoLevel& row = RowOf(3);
    Press(row.ButtonGold);
    ASSERT_EQ(data.GetGold(), 400);
    row.Button_Gold_Click();  // a second tap that was already on its way
    EXPECT_EQ(data.GetGold(), 400);
    BackToMenu();
    InfoLevel& stale = RowOf(4);
    data.SetLevel(4);
    Heard();
    stale.Button_Gold_Click();
    EXPECT_EQ(data.GetGold(), 400);
    EXPECT_EQ(Heard(), std::vector<std::string>{"Sfx/ClickPlay"});
    EXPECT_EQ(Loader::Get().idPlay(), 4);
    EXPECT_TRUE(stale.ButtonPlay->activeSelf());
    EXPECT_FALSE(stale.ButtonGold->activeSelf());
}

TEST_F(MenuTest, ARowReusedAfterATabSwitchShowsItsNewSongAndIsRefreshed) {
    InfoLevel* first = RowAt(0);
    PressTab(TopTabs(), "Tab2");  // hot: songs 2 and 6, on rows made for the all tab
    ASSERT_EQ(RowAt(0), first);
    EXPECT_EQ(first->NAMESONG->text(), "Song 2");
    EXPECT_EQ(first->STATUS->text(), "<sprite=1>");
    InfoLevel& row6 = *RowAt(1);
    EXPECT_TRUE(row6.ButtonGold->activeSelf());
    EXPECT_TRUE(list.lstLevelPre.empty());  // reused, not created again
    // Unlocked on the results screen; the return to the menu refreshes it.
    data.SetLevel(6);
    data.LoadDataBackMenu();
    EXPECT_TRUE(row6.ButtonPlay->activeSelf());
    EXPECT_FALSE(row6.ButtonGold->activeSelf());
}

TEST_F(MenuTest, AnAdvertUnlocksTheSongItWasAskedFor) {
    for (int song : {0, 1, 2, 7})
        data.SetLevel_Fav(song, 1);
    InfoLevel& row = RowOf(3);
    Heard();
    Press(row.ButtonAds);
    EXPECT_EQ(Heard(), std::vector<std::string>{"Sfx/Click"});
    // Before the advert ends, the row is re-bound to another locked song.
    PressTab(TopTabs(), "Tab3");
    ASSERT_EQ(row.idLevel, 7);
    g.tw.Frame();
    EXPECT_EQ(data.GetLevel(3), 1);
    EXPECT_EQ(data.GetLevel(7), 0);
    EXPECT_TRUE(row.ButtonGold->activeSelf());  // still song 7's row, still locked
    EXPECT_EQ(Loader::Get().idPlay(), 3);
}

// Twenty songs, so the list is longer than its viewport.
std::vector<std::string> ManyCharts() {
    return std::vector<std::string>(20, testing::ChartText(100, SingleTiles(4)));
}

TEST(MenuScroll, ADragGlidesOnAndATapReachesTheRowUnderTheFinger) {
    GameFixture g(ManyCharts());
    g.scene.menu->SetActive(true);
    testing::PointerDriver finger{g.input()};
    platform::RecyclingListView& view = *ListLevelV2::Get().view();
    finger.Drag(g.tw, {0, -300}, {0, 0}, 6);
    const float released = view.scrollOffset();
    EXPECT_GT(released, 200);
    g.tw.Run(0.5);
    EXPECT_GT(view.scrollOffset(), released + 20);  // it glides on after the finger lifts
    g.tw.Run(6);
    EXPECT_EQ(view.velocity(), 0);  // and comes to rest
    // Back to the top, then a tap on the first row's play button starts song 0.
    view.SetScrollOffset(0);
    g.tw.Frame();
    finger.Tap(g.tw, {262, 331});
    EXPECT_EQ(Loader::Get().idPlay(), 0);
}

TEST(MenuScroll, TheMouseWheelScrollsTheListOnADesktop) {
    GameFixture g(ManyCharts(), platform::DeviceKind::Other);
    g.scene.menu->SetActive(true);
    platform::RecyclingListView& view = *ListLevelV2::Get().view();
    g.input().InjectMouseMove(g.input().camera().WorldToScreen({0, 0}));
    g.input().InjectWheel(-3);  // three notches down the list
    g.tw.Frame();
    EXPECT_EQ(view.scrollOffset(), 3 * view.settings().wheelStep);
    g.input().InjectWheel(5);
    g.tw.Frame();
    EXPECT_EQ(view.scrollOffset(), 0);
}

// The results screen's suggestions: a second list of short rows of every
// song; the menu's list stays the shared instance the hearts talk to.
TEST_F(MenuTest, AShortListShowsEverySongWithoutNumberOrBadges) {
    platform::GameObject& obj = g.world().CreateObject("Suggestions", g.scene.root);
    obj.transform().MakeRect({720, 1280});
    obj.AddComponent<platform::RecyclingListView>();
    auto& shortList = obj.AddComponent<ListLevelV2>();
    shortList.isMenu = false;
    shortList.rowTemplate = list.rowTemplate;
    shortList.LoadDataEG();
    EXPECT_EQ(&ListLevelV2::Get(), &list);
    EXPECT_EQ(shortList.Data.count(), static_cast<int>(kSongs.size()));
    auto* h = static_cast<MyListItemViewsHolder*>(shortList.view()->FindHolder(6));
    ASSERT_NE(h, nullptr);
    const InfoLevel& row = *h->infoLevel;
    EXPECT_EQ(row.NAMESONG->text(), "Song 6");
    EXPECT_EQ(row.txtPrice->text(), "200");
    EXPECT_TRUE(row.ButtonGold->activeSelf());
    EXPECT_TRUE(row.ButtonAds->activeSelf());
    EXPECT_EQ(row.ID->text(), "");
    EXPECT_EQ(row.STATUS->text(), "");
}

TEST_F(MenuTest, ATopInsetMovesTheTopBarTabsAndListDownTogetherAndTheBottomBarStays) {
    struct Item {
        const char* path;
        bool moves;
    };
    const Item items[] = {
        {"DataTop", true},
        {"Menu/SongsPage/TabBand", true},
        {"Menu/SongsPage/Tab0", true},
        {"Menu/SongsPage/Tab3", true},
        {"Menu/SongsPage/ListLevel", true},
        {"Menu/BottomBar", false},
    };
    platform::Device& device = *g.services.device;
    device.SetScreen({1080, 1920});  // 1.5 pixels per canvas unit
    g.tw.Frame();
    std::vector<float> home;
    for (const Item& item : items)
        home.push_back(g.scene.root->Find(item.path)->transform().localPosition().y);
    device.SetSafeArea({0, 90, 1080, 1830});  // a 90-pixel notch: 60 canvas units
    g.tw.Frame();
    for (std::size_t i = 0; i < std::size(items); ++i)
        EXPECT_NEAR(g.scene.root->Find(items[i].path)->transform().localPosition().y,
                    home[i] - (items[i].moves ? 60.f : 0.f), 1e-3f)
            << items[i].path;
    device.ClearSafeArea();
    g.tw.Frame();
    EXPECT_NEAR(g.scene.root->Find("DataTop")->transform().localPosition().y, home[0], 1e-3f);
}

TEST_F(MenuTest, LoadDataReportsTheMenuReady) {
    menu.isLoadDone = false;
    menu.LoadData();
    EXPECT_TRUE(g.RunUntil([&] { return menu.isLoadDone; }, 0.1));
}

}  // namespace
}  // namespace keyrain
