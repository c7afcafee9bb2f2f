/*
 * Fills the shop page with a card for the chosen theme and, below it, a grid of themes three to a
 * row. ShopManager sits on the page and holds pointers to the parts that change: the preview, the
 * name, the controls, the items and a badge. A press on a grid item goes to that item's InfoItem,
 * and a press on a control goes to ShopManager. The item table drives the grid, while the preview
 * list is built apart from it, by theme id.
 */
#include "scene/shop_page.h"

#include <array>
#include <string>

#include "menu/shop_manager.h"
#include "scene/scene_kit.h"

namespace keyrain::scene {

using platform::GameObject;
using platform::Vec2;

namespace {

// The themes on sale, in grid order; the last button stands for themes to come.
constexpr std::array<ShopItem, 6> kItems{{
    {0, 0, 0, "Midnight"},
    {1, 0, 300, "Aurora"},
    {2, InfoItem::kTypeAds, 0, "Ember"},
    {3, 0, 500, "Sakura"},
    {4, 0, 0, "Clear view"},
    {InfoItem::kComingSoon, 0, 0, "Coming soon"},
}};
// Raising this needs a Preview picture for the new id as well as a row in the table above.
constexpr int kThemes = 5;  // the items with a preview (ids 0 to 4)

// Where the page's parts sit (canvas units, from the page's centre, between
// the menu's top and bottom bars): the preview on the left of a card with the
// name and the one control on its right, the grid of items below.
struct ShopLayout {
    Vec2 cardSize{660, 470}, cardPos{0, 262};
    Vec2 previewSize{250, 400}, previewPos{-175, 0};
    Vec2 titleSize{320, 50}, titlePos{135, 150};
    float titleFont = 26;
    Vec2 nameSize{340, 70}, namePos{135, 95};
    float nameFont = 42;
    Vec2 controlSize{300, 100}, controlPos{135, -80};
    float controlFont = 36;
    Vec2 controlIconSize{52, 52};
    float controlIconX = -96;
    Vec2 inUseSize{300, 90};

    Vec2 itemSize{188, 216};
    // Columns stand at -224, 0 and 224, which leaves 36 units between items 188 wide. The rows are
    // centred at -100 and -350; the first one's top edge, at 8, stays below the card's bottom edge
    // at 27.
    float gridX = 224, gridTopY = -100, gridStepY = 250;
    Vec2 thumbSize{108, 150}, thumbPos{0, 22};
    Vec2 stateSize{176, 40}, statePos{0, -82};
    float stateFont = 24;
    float soonFont = 96;

    // Centred midway between the two grid rows: (-100 - 350) / 2 = -225.
    Vec2 badgeSize{440, 120}, badgePos{0, -225};
    float badgeFont = 44;
};
constexpr ShopLayout kLayout;

// A control of the chosen item: a pill button with an icon beside its caption.
GameObject& Control(Kit& kit, GameObject& card, std::string_view name, std::string_view picture,
                    std::string_view icon, std::string_view caption,
                    platform::InplaceFunction<void()> onClick) {
    // Every control is placed at the same spot on the card, so no more than one of them should be
    // active at a time.
    GameObject& button = kit.TextButton(name, card, kLayout.controlSize, kLayout.controlPos,
                                        picture, caption, kLayout.controlFont, std::move(onClick));
    if (!icon.empty()) kit.ButtonIcon(button, icon, kLayout.controlIconSize, kLayout.controlIconX);
    button.GetComponent<platform::Button>()->SetPressScale(0.94f);
    return button;
}

void BuildControls(Kit& kit, GameObject& card, ShopManager& shop) {
    // A plain picture with no button on it, since a theme already in use has nothing to press.
    GameObject& inUse = kit.Rect("Inuse", card, kLayout.inUseSize, kLayout.controlPos);
    kit.Picture(inUse, "Art/UI/PanelDark");
    kit.Text(kit.Fill("Label", inUse), "\u2713 In use", kLayout.controlFont, kGold);
    shop.Inuse = &inUse;

    // Labels tint their icons: the price with its coin stays white, on a violet button.
    shop.ButtonUse = &Control(kit, card, "ButtonUse", "Art/UI/ButtonGold", {}, "Use",
                              [&shop] { shop.ButtonUse_Click(); });
    shop.ButtonUse->Find("Label")->GetComponent<platform::Label>()->SetColor(kOnGold);
    // The caption is centred on the whole button; its leading spaces push the word right, clear of
    // the icon.
    shop.ButtonAds = &Control(kit, card, "ButtonAds", "Art/UI/ButtonGreen", "Art/UI/IconAds",
                              "   Unlock", [&shop] { shop.ButtonAds_Click(); });
    GameObject& gold = Control(kit, card, "ButtonGold", "Art/UI/Button", {}, "",
                               [&shop] { shop.ButtonGold_Click(); });
    // The caption starts empty, and the manager keeps the label itself so that the price can be
    // written into it.
    shop.txtPrice = gold.Find("Label")->GetComponent<platform::Label>();
    shop.txtPrice->SetIconSheet(kit.Sheet("Art/Sheets/Coin"));
    shop.ButtonGold = &gold;
    // The four share one place, so all start hidden until one is chosen to show.
    for (GameObject* control : {shop.Inuse, shop.ButtonUse, shop.ButtonAds, shop.ButtonGold})
        control->SetActive(false);
}

InfoItem& BuildItem(Kit& kit, GameObject& page, const ShopItem& def, Vec2 pos) {
    GameObject& obj = kit.Rect("Item" + std::to_string(def.id), page, kLayout.itemSize, pos);
    kit.Picture(obj, "Art/UI/RowBack");
    auto& item = obj.AddComponent<InfoItem>();
    item.id = def.id;
    item.type = def.type;
    item.price = def.price;
    item.nameItem = def.name;
    // Made before the thumbnail and the state line, so that those later siblings are drawn over
    // the frame.
    GameObject& frame = kit.Fill("FrameChoose", obj);
    kit.Picture(frame, "Art/UI/TabFrame");
    frame.SetActive(false);
    item.FrameChoose = &frame;
    GameObject& thumb = kit.Rect("Thumb", obj, kLayout.thumbSize, kLayout.thumbPos);
    // The entry for themes to come has no preview picture, so it gets a question mark instead.
    if (def.id == InfoItem::kComingSoon)
        kit.Text(thumb, "?", kLayout.soonFont, kMuted);
    else
        kit.Picture(thumb, "Art/Theme" + std::to_string(def.id) + "/Preview")
            .SetPreserveAspect(true);
    GameObject& state = kit.Rect("State", obj, kLayout.stateSize, kLayout.statePos);
    item.txtState = &kit.Text(state, "", kLayout.stateFont, kInk);
    item.txtState->SetIconSheet(kit.Sheet("Art/Sheets/Coin"));
    // The button is on the item's own root object, so the whole tile takes the press, not just the
    // thumbnail.
    kit.ButtonOn(obj, [&item] { item.ButtonItem_Click(); });
    return item;
}

}  // namespace

ShopManager& BuildShopPage(Kit& kit, GameObject& page) {
    auto& shop = page.AddComponent<ShopManager>();
    // Pushed in id order, so the index in the list is the theme's id. The coming-soon item has no
    // entry, and an entry is null when its sprite can't be found.
    for (int id = 0; id < kThemes; ++id)
        shop.lstPreview.push_back(kit.Sprite("Art/Theme" + std::to_string(id) + "/Preview"));

    GameObject& card = kit.Rect("Card", page, kLayout.cardSize, kLayout.cardPos);
    kit.Picture(card, "Art/UI/Panel");
    GameObject& preview = kit.Rect("Preview", card, kLayout.previewSize, kLayout.previewPos);
    shop.imgPreview = &kit.Picture(preview, "Art/Theme0/Preview");
    shop.imgPreview->SetPreserveAspect(true);
    kit.Text(kit.Rect("Title", card, kLayout.titleSize, kLayout.titlePos), "THEME",
             kLayout.titleFont, kMuted);
    shop.txtName =
        &kit.Text(kit.Rect("Name", card, kLayout.nameSize, kLayout.namePos), "", kLayout.nameFont);
    shop.txtName->SetColor(kInk);
    BuildControls(kit, card, shop);

    for (std::size_t i = 0; i < kItems.size(); ++i) {
        // The 1 is taken off after the cast, because i is unsigned and 0 - 1 would wrap. For i = 5
        // the column is 1 and the row 1, which puts the item at {224, -350}.
        const float col = static_cast<float>(i % 3) - 1;
        const float row = static_cast<float>(i / 3);
        shop.lstItems.push_back(
            &BuildItem(kit, page, kItems[i],
                       {col * kLayout.gridX, kLayout.gridTopY - row * kLayout.gridStepY}));
    }

    // Made after the grid, so that it covers the items it overlaps.
    GameObject& badge = kit.Rect("ComingSoon", page, kLayout.badgeSize, kLayout.badgePos);
    kit.Picture(badge, "Art/UI/PopupPanel");
    kit.Text(kit.Fill("Label", badge), "Coming soon!", kLayout.badgeFont, kGold);
    // Hidden by a scale of zero while the object stays active; the manager gets the transform, so
    // raising the scale brings the badge up.
    badge.transform().SetLocalScale(0);
    shop.ComingSoon = &badge.transform();
    return shop;
}

}  // namespace keyrain::scene
