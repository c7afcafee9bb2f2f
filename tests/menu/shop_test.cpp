#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "data/data_manager.h"
#include "gameplay/game_play_manager.h"
#include "menu/menu_fixture.h"
#include "menu/popup_ads_gold.h"
#include "menu/shop_manager.h"
#include "menu/theme_manager.h"
#include "platform/render/image.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "shell/loader.h"

namespace keyrain {
namespace {

// The items the menu's shop sells: 0 is owned from the first launch, 1 costs
// 300 coins, 2 is unlocked by an advert, 3 costs 500, 4 is free, 99 is to come.
struct ShopTest : ::testing::Test, testing::MenuFixture {
    DataManager& data = *g.scene.data;
    ShopManager& shop = OpenShop();

    ShopManager& OpenShop() {
        GameMenuManager::Get().ButtonMenuBottom(1);
        g.tw.Frame();  // the item buttons start
        return ShopManager::Get();
    }
    InfoItem& Item(int id) { return *shop.FindItem(id); }
    std::string ItemPath(int id) const { return "Menu/ShopPage/Item" + std::to_string(id); }
    // The one control shown, by name; "" when none or more than one.
    std::string Control() const {
        std::string shown;
        int count = 0;
        for (platform::GameObject* c :
             {shop.Inuse, shop.ButtonUse, shop.ButtonAds, shop.ButtonGold})
            if (c->activeInHierarchy()) {
                shown = c->name();
                ++count;
            }
        return count == 1 ? shown : "";
    }
    bool Chosen(int id) { return shop.itemChoose == &Item(id); }
    int Heard(std::string_view name) const {
        int n = 0;
        for (const auto& p : audio.playbacks())
            n += p.clip && p.clip->name().ends_with(name);
        return n;
    }
};

TEST_F(ShopTest, TheFirstVisitOpensOnItemZeroEnlargedFramedAndInUse) {
    InfoItem& first = Item(0);
    EXPECT_TRUE(Chosen(0));
    EXPECT_FLOAT_EQ(first.transform().localScale().x, InfoItem::kChosenScale);
    EXPECT_TRUE(first.FrameChoose->activeSelf());
    EXPECT_EQ(Control(), "Inuse");
    EXPECT_EQ(shop.imgPreview->sprite(), shop.lstPreview[0]);
    EXPECT_FALSE(Item(1).FrameChoose->activeSelf());
}

TEST_F(ShopTest, EachItemStateShowsExactlyItsOneControl) {
    data.SetItem(3);           // owned and in use ...
    data.SetItem_Selected(0);  // ... until item 0 is put back in use: 3 is owned only
    struct Case {
        int id;
        std::string control, price;
    };
    const std::vector<Case> cases{
        {0, "Inuse", ""},     {1, "ButtonGold", "300 <sprite=0>"},
        {2, "ButtonAds", ""}, {3, "ButtonUse", ""},
        {4, "ButtonUse", ""},  // free: used without buying
    };
    for (const Case& c : cases) {
        const int clicks = Heard("ClickItem");
        Press(ItemPath(c.id));
        EXPECT_EQ(Heard("ClickItem"), clicks + 1) << c.id;
        EXPECT_TRUE(Chosen(c.id)) << c.id;
        EXPECT_EQ(Control(), c.control) << c.id;
        if (!c.price.empty()) {
            EXPECT_EQ(shop.txtPrice->text(), c.price) << c.id;
            EXPECT_EQ(shop.price, 300) << c.id;
        }
        EXPECT_EQ(shop.imgPreview->sprite(), shop.lstPreview[static_cast<std::size_t>(c.id)]);
        EXPECT_FLOAT_EQ(Item(c.id).transform().localScale().x, InfoItem::kChosenScale) << c.id;
    }
    EXPECT_FLOAT_EQ(Item(0).transform().localScale().x, 1) << "the earlier choice shrinks back";
    EXPECT_FALSE(Item(0).FrameChoose->activeSelf());
}

TEST_F(ShopTest, BuyingWithExactlyEnoughCoinsOwnsTheItemAndPutsItInUse) {
    data.SetGold(300);
    Press(ItemPath(1));
    Press("Menu/ShopPage/Card/ButtonGold");
    EXPECT_EQ(data.GetGold(), 0);
    EXPECT_TRUE(data.GetItem(1));
    EXPECT_EQ(data.GetItem_Selected(), 1);
    EXPECT_EQ(Control(), "Inuse");
    EXPECT_NE(Last("Unlock"), nullptr);
    EXPECT_FALSE(g.scene.adsGold->gameObject().activeSelf());

    Press(ItemPath(0));  // item 0 is still owned, no longer in use
    EXPECT_EQ(Control(), "ButtonUse");
    Press("Menu/ShopPage/Card/ButtonUse");
    EXPECT_EQ(data.GetItem_Selected(), 0);
    EXPECT_EQ(Control(), "Inuse");
}

TEST_F(ShopTest, AShortPurchaseOpensTheFreeCoinsPopupAndLeavesTheItemLocked) {
    data.SetGold(299);
    Press(ItemPath(1));
    Press("Menu/ShopPage/Card/ButtonGold");
    EXPECT_EQ(data.GetGold(), 299);
    EXPECT_FALSE(data.GetItem(1));
    EXPECT_EQ(data.GetItem_Selected(), 0);
    EXPECT_EQ(Control(), "ButtonGold");
    EXPECT_TRUE(g.scene.adsGold->gameObject().activeSelf());
    const auto* refused = Last("GoldNot");
    const auto* click = Last("Click");
    ASSERT_NE(refused, nullptr);
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(refused->startFrame, click->startFrame) << "the refusal, then the click, at once";
}

TEST_F(ShopTest, TheAdvertUnlocksTheItemChosenWhenItWasAskedFor) {
    Press(ItemPath(2));
    shop.ButtonAds_Click();
    shop.ChooseItem(Item(3));  // another item is chosen before the reward arrives
    g.tw.Frames(2);
    EXPECT_TRUE(data.GetItem(2));
    EXPECT_EQ(data.GetItem_Selected(), 2);
    EXPECT_FALSE(data.GetItem(3));
    EXPECT_TRUE(Chosen(3));
    EXPECT_EQ(Control(), "ButtonGold") << "item 3's own control, still for sale";
    EXPECT_EQ(Item(2).txtState->text(), "In use");
}

TEST_F(ShopTest, TheItemInUseIsTheNextRunsTheme) {
    Press(ItemPath(4));  // free: put in use without buying, and owned from then on
    Press("Menu/ShopPage/Card/ButtonUse");
    EXPECT_TRUE(data.GetItem(4));
    EXPECT_EQ(data.GetItem_Selected(), 4);
    EXPECT_EQ(Control(), "Inuse");
    data.SetItem(3);  // as a purchase would
    Press(ItemPath(3));
    EXPECT_EQ(Control(), "Inuse");
    Press(ItemPath(4));
    EXPECT_EQ(Control(), "ButtonUse") << "owned, no longer in use";
    Press(ItemPath(3));
    ASSERT_TRUE(g.LoadSong(0));
    EXPECT_EQ(GamePlayManager::Get().idTheming, 3);
    EXPECT_EQ(GamePlayManager::Get().Theming->gameObject().name(), "Theme3");
}

// Each theme's folder holds the shop's preview and the run's pictures (four
// backgrounds, four stages of tiles): only the theme a run uses keeps the latter.
TEST_F(ShopTest, OnlyTheThemeInUseKeepsItsPicturesDecoded) {
    platform::TextureCache& textures = g.assets.textures;
    auto loaded = [&](int theme) {
        return textures.LoadedCount("Art/Theme" + std::to_string(theme) + "/");
    };
    ASSERT_EQ(data.GetItem_Selected(), 0);
    for (int t = 1; t < 5; ++t)
        EXPECT_LE(loaded(t), 1u) << "theme " << t << ": its preview at most";

    ASSERT_TRUE(g.LoadSong(0));  // theme 0, in use from the first launch
    EXPECT_GE(loaded(0), 17u);
    const platform::Texture* bg0 = GamePlayManager::Get().Theming->lstBG[0]->texture;

    data.SetItem(3);
    Press(ItemPath(3));
    Press("Menu/ShopPage/Card/ButtonUse");
    ASSERT_EQ(data.GetItem_Selected(), 3);
    ASSERT_TRUE(g.LoadSong(0));
    ASSERT_EQ(GamePlayManager::Get().idTheming, 3);
    EXPECT_GE(loaded(3), 17u);
    for (int t : {0, 1, 2, 4})
        EXPECT_EQ(loaded(t), textures.Find("Art/Theme" + std::to_string(t) + "/Preview") ? 1u : 0u)
            << "theme " << t;
    EXPECT_TRUE(bg0->released());

    // Back to theme 0: its pictures are decoded again into the same textures.
    data.SetItem_Selected(0);
    ASSERT_TRUE(g.LoadSong(0));
    EXPECT_EQ(GamePlayManager::Get().Theming->lstBG[0]->texture, bg0);
    EXPECT_FALSE(bg0->released());
    EXPECT_GE(loaded(0), 17u);
    EXPECT_LE(loaded(3), 1u);
}

TEST_F(ShopTest, TheComingSoonBadgePopsUpAndLeavesTheChoiceAlone) {
    const platform::Transform& badge = *shop.ComingSoon;
    for (int tap = 0; tap < 2; ++tap) {  // a second tap restarts it from nothing
        Press(ItemPath(InfoItem::kComingSoon));
        g.tw.Run(0.05);
        EXPECT_FLOAT_EQ(badge.localScale().x, 1) << tap;
        g.tw.Run(0.5 * (1 - tap));
    }
    g.tw.Run(0.9);
    EXPECT_FLOAT_EQ(badge.localScale().x, 1) << "held for a second";
    g.tw.Run(0.2);
    EXPECT_FLOAT_EQ(badge.localScale().x, 0) << "gone 0.05 s later";
    EXPECT_TRUE(Chosen(0));
    EXPECT_EQ(Control(), "Inuse");
}

TEST_F(ShopTest, NothingChosenOrAnUnknownItemIsHandledQuietly) {
    // An item the previews do not cover: no picture, no crash.
    platform::GameObject& stray = g.world().CreateObject("Stray", g.scene.menu);
    InfoItem& odd = stray.AddComponent<InfoItem>();
    odd.id = 42;
    odd.price = 100;
    shop.ChooseItem(odd);
    EXPECT_FALSE(shop.imgPreview->gameObject().activeSelf());
    EXPECT_EQ(Control(), "ButtonGold");
    shop.UnlockItem();  // not an item of the shop: nothing is stored
    EXPECT_FALSE(data.GetItem(42));

    shop.itemChoose = nullptr;
    shop.ButtonAds_Click();
    shop.ButtonGold_Click();
    shop.ButtonUse_Click();
    g.tw.Frames(2);
    EXPECT_EQ(data.GetItem_Selected(), 0);
    EXPECT_EQ(data.GetGold(), 0);
}

TEST(Shop, AStoreWhoseItemInUseIsUnknownOpensOnTheFirstItem) {
    testing::MenuFixture m;
    m.g.scene.data->SetItem_Selected(42);
    GameMenuManager::Get().ButtonMenuBottom(1);
    m.g.tw.Frame();
    ShopManager& shop = ShopManager::Get();
    ASSERT_NE(shop.itemChoose, nullptr);
    EXPECT_EQ(shop.itemChoose->id, 0);
    EXPECT_TRUE(shop.ButtonUse->activeSelf()) << "owned, not in use";
}

}  // namespace
}  // namespace keyrain
