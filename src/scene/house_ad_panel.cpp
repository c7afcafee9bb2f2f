/*
 * Builds the advert card from fixed layout values and hands the AdsSystem component the parts it
 * works on: the menu, the panel, the logo image and the name label. Logo and name start empty,
 * while both buttons call straight back into the component.
 */
#include "scene/house_ad_panel.h"

#include "ads/ads_system.h"
#include "platform/render/image.h"
#include "scene/scene_kit.h"

namespace keyrain::scene {

using platform::GameObject;
using platform::Vec2;

namespace {

// Where the panel's parts sit (canvas units, from the card's centre).
struct HouseAdLayout {
    Vec2 cardSize{600, 720};
    Vec2 titleSize{520, 60}, titlePos{0, 290};
    float titleFont = 40;
    Vec2 frameSize{300, 300}, framePos{0, 95};
    Vec2 logoSize{260, 260};
    Vec2 nameSize{520, 96}, namePos{0, -125};
    float nameFont = 36;
    Vec2 installSize{420, 100}, installPos{0, -250};
    float installFont = 40;
    // Puts the button flush in the card's top right corner: 262 + 38 = 300 and 322 + 38 = 360,
    // half the card's width and height.
    Vec2 closeSize{76, 76}, closePos{262, 322}, closeIconSize{40, 40};
};
constexpr HouseAdLayout kLayout;

}  // namespace

AdsSystem& BuildHouseAdPanel(Kit& kit, GameObject& root, GameObject& menu) {
    GameObject& holder = kit.Fill("AdsSystem", root);
    auto& ads = holder.AddComponent<AdsSystem>();
    ads.MenuScreen = &menu;

    GameObject& panel = kit.Overlay("PanelActive", holder);
    ads.PanelActive = &panel;
    GameObject& card = kit.Rect("Card", panel, kLayout.cardSize);
    kit.Picture(card, "Art/UI/PopupPanel");
    GameObject& title = kit.Rect("Title", card, kLayout.titleSize, kLayout.titlePos);
    kit.Text(title, "Try our new game", kLayout.titleFont, kGold);

    GameObject& frame = kit.Rect("Frame", card, kLayout.frameSize, kLayout.framePos);
    kit.Picture(frame, "Art/UI/PanelDark");
    GameObject& logo = kit.Rect("adLogo", frame, kLayout.logoSize);
    ads.adLogo = &logo.AddComponent<platform::RawImage>();

    GameObject& name = kit.Rect("adName", card, kLayout.nameSize, kLayout.namePos);
    ads.adName = &kit.Text(name, "", kLayout.nameFont, kInk);
    // The name comes from the advert, so its length is unknown here; wrapping lets it use the
    // box's 96 units of height.
    ads.adName->SetOverflow(platform::TextOverflow::Wrap);

    // The lambda refers to the component on `holder`, not to a local object, so it stays valid
    // after this function returns.
    GameObject& install = kit.TextButton("ButtonInstall", card, kLayout.installSize,
                                         kLayout.installPos, "Art/UI/ButtonGreen", "Install",
                                         kLayout.installFont, [&ads] { ads.ButtonInstall(); });
    install.GetComponent<platform::Button>()->SetPressScale(0.94f);
    GameObject& close = kit.Rect("ButtonX", card, kLayout.closeSize, kLayout.closePos);
    kit.Picture(close, "Art/UI/ButtonRound");
    kit.Picture(kit.Rect("Icon", close, kLayout.closeIconSize), "Art/UI/IconClose");
    kit.ButtonOn(close, [&ads] { ads.ButtonX(); }).SetPressScale(0.9f);

    // Panel and holder are switched off separately, so activating the holder alone does not bring
    // up the card.
    panel.SetActive(false);
    holder.SetActive(false);  // CheckADS shows it
    return ads;
}

}  // namespace keyrain::scene
