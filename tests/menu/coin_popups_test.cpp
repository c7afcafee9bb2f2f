#include <gtest/gtest.h>

#include <vector>

#include "ads/ads_manager.h"
#include "data/data_manager.h"
#include "menu/menu_fixture.h"
#include "menu/popup_ads_gold.h"
#include "menu/show_popup.h"
#include "platform/render/graphic.h"

namespace keyrain {
namespace {

struct CoinPopupsTest : ::testing::Test, testing::MenuFixture {
    DataManager& data = *g.scene.data;
    ShowPopup& rate = *g.scene.ratePrompt;
    PopupAdsGold& gold = *g.scene.adsGold;
    AdsManager& ads = AdsManager::Get();

    // Fully popped in: whole, opaque and taking presses.
    static bool Open(const PopupPanel& p) {
        return p.gameObject().activeSelf() && p.Popup->localScale().x == 1 &&
               p.canvasG->alpha() == 1 && p.canvasG->interactable();
    }
};

TEST_F(CoinPopupsTest, TheRatePromptOpensOnReturnsOneFourNineAndSoOn) {
    std::vector<int> opened;
    for (int back = 1; back <= 25; ++back) {
        data.LoadDataBackMenu();
        g.tw.Run(0.2);
        if (!rate.gameObject().activeSelf()) continue;
        opened.push_back(back);
        EXPECT_TRUE(Open(rate)) << back;
        Press("PopupRate/Card/Later");
        EXPECT_FALSE(rate.gameObject().activeSelf()) << back;
    }
    EXPECT_EQ(opened, (std::vector<int>{1, 4, 9, 16, 25}));
}

TEST_F(CoinPopupsTest, AShortPurchaseOffersCoinsWithTheBannerAndTheAdvertCreditsAHundred) {
    data.SetGold(90);
    EXPECT_FALSE(data.isCheckGold(100));
    EXPECT_EQ(data.GetGold(), 90);
    EXPECT_TRUE(gold.gameObject().activeSelf());
    EXPECT_FALSE(ads.isBannerShown()) << "adverts are off";
    g.tw.Run(0.15);
    EXPECT_TRUE(Open(gold)) << "popped in over 0.15 s";

    Press("PopupAdsGold/Card/Watch");
    g.tw.Frames(2);  // the advert's reward arrives on a later frame
    EXPECT_FALSE(gold.gameObject().activeSelf());
    EXPECT_EQ(data.GetGold(), 190);
    EXPECT_TRUE(data.isCheckGold(100));
    EXPECT_EQ(data.GetGold(), 90);
}

TEST_F(CoinPopupsTest, OnALaterOpeningItsButtonsWaitForThePopIn) {
    data.SetGold(10);
    for (int opening = 1; opening <= 2; ++opening) {
        ASSERT_FALSE(data.isCheckGold(100));
        // Pressed at once: the popup takes the press, its button does nothing.
        Press("PopupAdsGold/Card/NoThanks");
        EXPECT_TRUE(gold.gameObject().activeSelf()) << opening;
        EXPECT_FALSE(gold.canvasG->interactable()) << opening;
        g.tw.Run(0.15);
        ASSERT_TRUE(Open(gold)) << opening;
        Press("PopupAdsGold/Card/NoThanks");
        EXPECT_FALSE(gold.gameObject().activeSelf()) << opening;
        // Hidden at once, and reset for the next pop-in.
        EXPECT_EQ(gold.Popup->localScale().x, 0) << opening;
        EXPECT_EQ(gold.canvasG->alpha(), 0) << opening;
        EXPECT_FALSE(gold.canvasG->interactable()) << opening;
    }
    EXPECT_EQ(data.GetGold(), 10);
}

TEST_F(CoinPopupsTest, NoPressReachesWhatAnOpenPopupCovers) {
    g.scene.menu->SetActive(false);
    int behind = 0;
    // The canvas root is under everything: a button there stands for what the popup covers.
    scene::Kit(g.world()).ButtonOn(*g.scene.root, [&behind] { ++behind; });
    Press("PopupRate/Card");
    ASSERT_EQ(behind, 1) << "with no popup the press gets there";
    rate.Show();
    Press("PopupRate/Card/Later");  // during the pop-in
    g.tw.Run(0.15);
    Press("PopupRate/Card");  // open, on the card (no button)
    g.Tap({0, -600});         // open, on the dimmed space around it
    EXPECT_EQ(behind, 1);
    EXPECT_TRUE(rate.gameObject().activeSelf());
}

}  // namespace
}  // namespace keyrain
