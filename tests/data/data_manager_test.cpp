#include "data/data_manager.h"

#include <gtest/gtest.h>

#include "audio/sfx_manager.h"
#include "data/catalogue.h"
#include "menu/popup_ads_gold.h"
#include "menu/show_popup.h"
#include "platform/core/tween.h"
#include "platform/store/settings_store.h"
#include "support/test_world.h"

namespace keyrain {
namespace {

struct DataTest : ::testing::Test {
    platform::MemorySettingsStore store;
    testing::TestWorld tw;
    platform::Tweens& tweens = tw.world.system<platform::Tweens>();  // the popups pop in
    DataManager* data = nullptr;

    DataManager& Create(std::int32_t version = 102, std::int32_t versionRate = 2) {
        if (data) tw.world.Destroy(data->gameObject());
        tw.Frame();
        data =
            &tw.world.CreateObject("Data").AddComponent<DataManager>(store, version, versionRate);
        return *data;
    }
};

TEST_F(DataTest, FirstLaunchWipesAndSetsUpTheFreeSongsAndTheDefaultTheme) {
    ASSERT_TRUE(store.SetInt("KEY_MONEY_GOLD", 500));  // left by an old version
    DataManager& d = Create();
    EXPECT_EQ(store.GetInt("KEY_OPENGAME"), 102);
    EXPECT_EQ(store.GetInt("KEY_RATE"), 2);
    for (int song : {0, 1, 2})
        EXPECT_EQ(d.GetLevel(song), 1) << song;
    EXPECT_EQ(d.GetLevel(3), 0);
    EXPECT_TRUE(d.GetItem(0));
    EXPECT_EQ(d.GetItem_Selected(), 0);
    EXPECT_EQ(d.GetGold(), 0) << "the old data is gone";
    EXPECT_EQ(d.GetStar(), 0);
}

TEST_F(DataTest, SameVersionKeepsProgressAndANewRateVersionResetsOnlyTheRateCounters) {
    Create();
    data->SetGold(70);
    data->Set_Rate_Count(3);
    data->Set_Rate_Show(6);
    ASSERT_TRUE(store.SetInt("KEY_RATE", 1));
    DataManager& d = Create();
    EXPECT_EQ(d.GetGold(), 70);
    EXPECT_EQ(d.Get_Rate_Count(), 0);
    EXPECT_EQ(d.Get_Rate_Show(), 0);
    EXPECT_EQ(store.GetInt("KEY_RATE"), 2);
}

TEST_F(DataTest, FlagsCountOnlyWhenExactlyOne) {
    DataManager& d = Create();
    ASSERT_TRUE(store.SetInt("KEY_LEVEL_FAV4", 2));
    ASSERT_TRUE(store.SetInt("KEY_ITEM3", 2));
    EXPECT_FALSE(d.GetLevel_Fav(4));
    EXPECT_FALSE(d.GetItem(3));
    d.SetLevel_Fav(4, 1);
    EXPECT_TRUE(d.GetLevel_Fav(4));
    EXPECT_EQ(store.GetInt("KEY_LEVEL_FAV4"), 1) << "the key is the text followed by the index";
}

TEST_F(DataTest, StarTotalRisesOnlyByTheImprovementAndCoinsAlwaysArrive) {
    DataManager& d = Create();
    d.SetLevel_CheckHightScore(5, 1, 900);
    d.SetDataEndGame(5, 1, 19);
    EXPECT_EQ(d.GetStar(), 1);
    d.SetLevel_CheckHightScore(5, 3, 700);  // more stars, lower score
    d.SetDataEndGame(5, 3, 37);
    EXPECT_EQ(d.GetLevel_BestStar(5), 3);
    EXPECT_EQ(d.GetStar(), 3) << "1 to 3 stars adds 2, once";
    EXPECT_EQ(d.GetLevel_HightScore(5), 900);
    d.SetLevel_CheckHightScore(5, 2, 1000);
    d.SetDataEndGame(5, 2, 30);
    EXPECT_EQ(d.GetLevel_BestStar(5), 3);
    EXPECT_EQ(d.GetStar(), 3);
    EXPECT_EQ(d.GetLevel_HightScore(5), 1000);
    EXPECT_EQ(d.GetGold(), 19 + 37 + 30);
    EXPECT_EQ(d.GetLevel_Selected(), 5);
}

TEST_F(DataTest, CoinCheckSpendsExactlyOrRefusesWithTheFreeCoinsPopup) {
    DataManager& d = Create();
    tw.world.CreateObject("Sfx").AddComponent<SfxManager>();  // the refusal plays a sound
    auto& popupObj = tw.world.CreateObject("Popup");
    d.puAdsGold = &popupObj.AddComponent<PopupAdsGold>();
    popupObj.SetActive(false);
    d.SetGold(50);
    EXPECT_TRUE(d.isCheckGold(50));
    EXPECT_EQ(d.GetGold(), 0) << "stored at once; only the label lags";
    EXPECT_FALSE(popupObj.activeSelf());
    d.SetGold(49);
    EXPECT_FALSE(d.isCheckGold_Item(50));
    EXPECT_EQ(d.GetGold(), 49);
    EXPECT_TRUE(popupObj.activeSelf());
}

TEST_F(DataTest, RatePromptOpensOnSquareReturns) {
    DataManager& d = Create();
    auto& popupObj = tw.world.CreateObject("Rate");
    d.puRate = &popupObj.AddComponent<ShowPopup>();
    std::vector<int> opened;
    for (int n = 1; n <= 16; ++n) {
        popupObj.SetActive(false);
        d.CheckShowRate();
        if (popupObj.activeSelf()) opened.push_back(n);
    }
    EXPECT_EQ(opened, (std::vector<int>{1, 4, 9, 16}));
}

TEST_F(DataTest, TestDataWipesTheVersionSoTheNextLaunchStartsFresh) {
    DataManager& d = Create();
    d.TESTDATA();
    EXPECT_EQ(d.GetGold(), 9999);
    EXPECT_EQ(d.GetLevel_BestStar(19), 3);
    EXPECT_EQ(store.GetInt("KEY_OPENGAME"), 0);
    DataManager& again = Create();
    EXPECT_EQ(again.GetGold(), 0);
}

TEST(Catalogue, ReadsMembersByNameAndNamesWhatIsBroken) {
    auto ok = ParseCatalogue(
        R"({"Level": [{"price": 5, "rank": 1, "status": 2, "singer": "Trad", "name": "A", "id": 1}]})");
    ASSERT_TRUE(ok) << ok.error();
    ASSERT_EQ(ok.value().size(), 1u);
    EXPECT_EQ(ok.value()[0].singer, "Trad");
    EXPECT_EQ(ok.value()[0].status, 2);
    EXPECT_TRUE(ParseCatalogue(R"({"Level": []})"));
    struct Bad {
        const char* json;
        const char* why;
    };
    for (
        Bad b :
        {Bad{"nope", "not JSON"}, Bad{"{}", "\"Level\" is missing"},
         Bad{R"({"Level": [{"id": 1, "name": "A", "singer": "B", "status": 0, "rank": 0}]})",
             "Level[0]: member \"price\" is missing"},
         Bad{R"({"Level": [{"id": "1", "name": "A", "singer": "B", "status": 0, "rank": 0, "price": 0}]})",
             "Level[0]: member \"id\": expected an integer"}}) {
        auto r = ParseCatalogue(b.json);
        ASSERT_FALSE(r) << b.json;
        EXPECT_NE(r.error().find(b.why), std::string::npos) << r.error();
    }
}

}  // namespace
}  // namespace keyrain
