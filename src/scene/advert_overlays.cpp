/*
 * Builds four overlays under one "Adverts" object from the sizes in kLayout and leaves each
 * inactive, so nothing shows until it is switched on. The advert screen, the banner and the debug
 * panel hand their objects and changing labels to the AdsOverlay component on that object. The
 * notice is handed to the ad manager instead, which also takes its OK press. Both the component
 * and the manager must therefore exist before the parts that refer to them are built.
 */
#include "scene/advert_overlays.h"

#include "ads/ads_manager.h"
#include "ads/ads_overlay.h"
#include "scene/play_field.h"
#include "scene/scene_kit.h"

namespace keyrain::scene {

using platform::Color;
using platform::GameObject;
using platform::Vec2;

namespace {

// Where the adverts' parts sit (canvas units, from the canvas centre).
struct AdsLayout {
    Color screenBack = Color::Hex(0x0B0820);
    Vec2 cardSize{600, 760}, cardPos{0, 20};
    // From here to the countdown, positions count from the card's centre, because the card is the
    // parent. With the card at y 20, the tag's 320 comes out at 340 on the canvas.
    Vec2 tagSize{340, 56}, tagPos{0, 320};
    float tagFont = 28;
    Vec2 logoSize{420, 240}, logoPos{0, 120};
    Vec2 titleSize{540, 80}, titlePos{0, -60};
    float titleFont = 50;
    Vec2 pitchSize{520, 90}, pitchPos{0, -140};
    float pitchFont = 30;
    Vec2 countSize{520, 70}, countPos{0, -270};
    float countFont = 40;
    // The centre is 70 units in from the right and top edges. Half the button is 48, so 22 units
    // stay free on both sides of the corner.
    Vec2 closeSize{96, 96}, closePos{kFieldWidth / 2 - 70, kFieldHeight / 2 - 70};
    float closeFont = 48;
    // Goes with the pivot {0.5, 0} in BuildBanner: the banner's lower edge, not its centre, lies
    // on the field's bottom edge. With a centred pivot half of the 110 units would hang below the
    // field.
    Vec2 bannerSize{kFieldWidth, 110}, bannerPos{0, -kFieldHeight / 2};
    Vec2 bannerTextSize{600, 90};
    float bannerFont = 30;
    Vec2 noticeSize{600, 400};
    Vec2 noticeTextSize{520, 200}, noticeTextPos{0, 50};
    float noticeFont = 34;
    // In the card the button spans y -165 to -75. The text above it ends at -50, so 25 units part
    // them; a taller text box needs the button or the card changed too.
    Vec2 okSize{260, 90}, okPos{0, -120};
    float okFont = 40;
    // Measured to the panel's top left corner, by the pivot {0, 1} in BuildDebug: 10 units in from
    // the left edge and 120 below the top.
    Vec2 debugSize{560, 330}, debugPos{-kFieldWidth / 2 + 10, kFieldHeight / 2 - 120};
    float debugFont = 18;
};
constexpr AdsLayout kLayout;

void BuildScreen(Kit& kit, GameObject& parent, AdsOverlay& overlay) {
    GameObject& screen = kit.Overlay("Screen", parent);
    kit.Flat(screen, kLayout.screenBack);
    overlay.Screen = &screen;
    GameObject& card = kit.Rect("Card", screen, kLayout.cardSize, kLayout.cardPos);
    kit.Picture(card, "Art/UI/PopupPanel");
    GameObject& tag = kit.Rect("Tag", card, kLayout.tagSize, kLayout.tagPos);
    kit.Picture(tag, "Art/UI/ButtonGold");
    GameObject& tagText = kit.Fill("Label", tag);
    overlay.txtFormat = &kit.Text(tagText, "Advert", kLayout.tagFont, kOnGold);
    GameObject& logo = kit.Rect("Logo", card, kLayout.logoSize, kLayout.logoPos);
    kit.Picture(logo, "Art/UI/Logo").SetPreserveAspect(true);
    GameObject& title = kit.Rect("Title", card, kLayout.titleSize, kLayout.titlePos);
    kit.Text(title, "Play the melody", kLayout.titleFont, kGold);
    GameObject& pitch = kit.Rect("Pitch", card, kLayout.pitchSize, kLayout.pitchPos);
    platform::Label& pitchText = kit.Text(pitch, "A test advert from the simulated ad network",
                                          kLayout.pitchFont, kMuted, kFontRegular);
    pitchText.SetAlignment(platform::HorizontalAlign::Center, platform::VerticalAlign::Middle);
    pitchText.SetOverflow(platform::TextOverflow::Wrap);
    GameObject& count = kit.Rect("Countdown", card, kLayout.countSize, kLayout.countPos);
    overlay.txtCountdown = &kit.Text(count, "", kLayout.countFont, kInk);
    // The button hangs from the screen, not the card, so its position counts from the full overlay
    // and can reach the corner. The handler keeps a reference to overlay, which has to live as
    // long as the button.
    GameObject& close =
        kit.TextButton("Close", screen, kLayout.closeSize, kLayout.closePos, "Art/UI/ButtonGrey",
                       "\u2715", kLayout.closeFont, [&overlay] { overlay.Close_Click(); });
    overlay.ButtonClose = &close;
    screen.SetActive(false);
}

void BuildBanner(Kit& kit, GameObject& parent, AdsOverlay& overlay) {
    GameObject& banner =
        kit.Rect("Banner", parent, kLayout.bannerSize, kLayout.bannerPos, {0.5f, 0});
    kit.Picture(banner, "Art/UI/BottomBar");
    banner.AddComponent<platform::PointerBlocker>();
    GameObject& text = kit.Rect("Text", banner, kLayout.bannerTextSize);
    kit.Text(text, "Advert \u00B7 Keyrain: play the melody", kLayout.bannerFont, kGold);
    overlay.Banner = &banner;
    banner.SetActive(false);
}

void BuildNotice(Kit& kit, GameObject& parent) {
    // Get() is used with no null check, so the ad manager must be registered before the overlays
    // are built. The OK handler below keeps the same reference.
    AdsManager& ads = AdsManager::Get();
    GameObject& notice = kit.Overlay("ConnectFail", parent);
    GameObject& card = kit.Rect("Card", notice, kLayout.noticeSize);
    kit.Picture(card, "Art/UI/PopupPanel");  // opaque over a busy screen
    GameObject& text = kit.Rect("Text", card, kLayout.noticeTextSize, kLayout.noticeTextPos);
    kit.Text(text, "No advert is ready just now. Please try again in a moment.", kLayout.noticeFont,
             kInk, kFontRegular)
        .SetOverflow(platform::TextOverflow::Wrap);
    kit.TextButton("Ok", card, kLayout.okSize, kLayout.okPos, "Art/UI/Button", "OK", kLayout.okFont,
                   [&ads] { ads.ButtonX_Fail(); });
    ads.ConnectFail = &notice;
    notice.SetActive(false);
}

void BuildDebug(Kit& kit, GameObject& parent, AdsOverlay& overlay) {
    GameObject& debug = kit.Rect("Debug", parent, kLayout.debugSize, kLayout.debugPos, {0, 1});
    kit.Flat(debug, kDim);
    GameObject& text = kit.Fill("Text", debug);
    overlay.txtDebug =
        &kit.Text(text, "", kLayout.debugFont, kInk, kFontRegular, platform::HorizontalAlign::Left);
    overlay.txtDebug->SetOverflow(platform::TextOverflow::Wrap);
    // Top left alignment keeps the first line in place while the text changes length.
    overlay.txtDebug->SetAlignment(platform::HorizontalAlign::Left, platform::VerticalAlign::Top);
    overlay.Debug = &debug;
    debug.SetActive(false);
}

}  // namespace

AdsOverlay& BuildAdvertOverlays(Kit& kit, GameObject& root) {
    GameObject& adverts = kit.Fill("Adverts", root);
    auto& overlay = adverts.AddComponent<AdsOverlay>();
    // Siblings built later draw over earlier ones, so this order is the stacking: the full-screen
    // advert covers the banner and the notice, and the debug panel stays readable over all three.
    BuildBanner(kit, adverts, overlay);
    BuildNotice(kit, adverts);
    BuildScreen(kit, adverts, overlay);
    BuildDebug(kit, adverts, overlay);
    return overlay;
}

}  // namespace keyrain::scene
