/*
 * Builds three hidden dialogs, each a dimming overlay holding one card, and hands back pointers to
 * the components that drive them. A shared template makes the overlay, canvas group, card and
 * title, and each builder then adds its own picture, message and two buttons to that card. Nothing
 * is shown here: a popup starts inactive, and later presses reach its component through the button
 * callbacks. The layout constants are common to all three, so one change moves parts in several
 * dialogs.
 */
#include "scene/popups.h"

#include <string>

#include "audio/sfx_manager.h"
#include "menu/popup_ads_gold.h"
#include "menu/show_popup.h"
#include "platform/render/graphic.h"
#include "scene/scene_kit.h"
#include "shell/back_router.h"
#include "shell/game_manager.h"

namespace keyrain::scene {

using platform::GameObject;
using platform::Vec2;

namespace {

// Where the popups' parts sit (canvas units, from each card's centre).
struct PopupLayout {
    Vec2 cardSize{600, 680};
    Vec2 titleSize{520, 70}, titlePos{0, 265};
    float titleFont = 46;
    // The rate prompt's row of stars, or the free coins' amount with its coin.
    Vec2 starSize{84, 84};
    // Five stars at step 96 have centres from -192 to 192. With a width of 84 they leave gaps of
    // 12 and reach 234 from the centre, inside the card's half width of 300.
    float starsY = 155, starStep = 96;
    Vec2 amountSize{520, 130}, amountPos{0, 150};
    Vec2 logoSize{294, 105};
    float amountFont = 96;
    Vec2 textSize{440, 110}, textPos{0, 20};
    float textFont = 30;
    Vec2 buttonSize{460, 100};
    // The centres are 115 apart and the buttons 100 high, which leaves 15 between them. The lower
    // one ends at -290, above the card's bottom edge at -340.
    float acceptY = -125, declineY = -240;
    float buttonFont = 38;
    Vec2 buttonIconSize{52, 52};
    float buttonIconX = -180;
};
constexpr PopupLayout kLayout;

// A hidden popup: the dimming overlay (which takes every press) under a
// canvas group that stays non-interactable until the pop-in ends, and the
// card that scales in.
template <class P>
P& Popup(Kit& kit, GameObject& root, std::string_view name, std::string_view title,
         platform::Color titleColor, GameObject*& card) {
    GameObject& panel = kit.Overlay(name, root);
    auto& popup = panel.AddComponent<P>();
    popup.canvasG = &panel.AddComponent<platform::CanvasGroup>();
    // Alpha, interactability and the card's scale all start at zero or off, so activating the
    // panel is not enough to show the popup; all three have to be raised as well.
    popup.canvasG->SetAlpha(0);
    popup.canvasG->SetInteractable(false);
    // The card goes out through the reference parameter because the return value is the component.
    // Callers pass in a null pointer and may use it only after this call.
    card = &kit.Rect("Card", panel, kLayout.cardSize);
    kit.Picture(*card, "Art/UI/PopupPanel");
    card->transform().SetLocalScale({0, 0, 0});
    popup.Popup = &card->transform();
    GameObject& heading = kit.Rect("Title", *card, kLayout.titleSize, kLayout.titlePos);
    kit.Text(heading, title, kLayout.titleFont, titleColor);
    panel.SetActive(false);
    return popup;
}

void Text(Kit& kit, GameObject& card, std::string_view text) {
    GameObject& obj = kit.Rect("Text", card, kLayout.textSize, kLayout.textPos);
    kit.Text(obj, text, kLayout.textFont, kMuted, kFontRegular)
        .SetOverflow(platform::TextOverflow::Wrap);
}

GameObject& Button(Kit& kit, GameObject& card, std::string_view name, float y,
                   std::string_view picture, std::string_view caption,
                   platform::InplaceFunction<void()> onClick, std::string_view icon = {}) {
    GameObject& button = kit.TextButton(name, card, kLayout.buttonSize, {0, y}, picture, caption,
                                        kLayout.buttonFont, std::move(onClick));
    // An empty name means no icon. At x -180 and 52 wide, the icon starts 24 in from the button's
    // left edge.
    if (!icon.empty()) kit.ButtonIcon(button, icon, kLayout.buttonIconSize, kLayout.buttonIconX);
    return button;
}

ShowPopup& RatePrompt(Kit& kit, GameObject& root) {
    GameObject* card = nullptr;
    auto& rate = Popup<ShowPopup>(kit, root, "PopupRate", "Enjoying Keyrain?", kInk, card);
    for (int i = 0; i < 5; ++i) {
        // Subtracting 2 from the index centres the row: star 0 sits at -192, star 2 at 0 and star
        // 4 at 192.
        GameObject& star =
            kit.Rect("Star", *card, kLayout.starSize,
                     {(static_cast<float>(i) - 2) * kLayout.starStep, kLayout.starsY});
        kit.Picture(star, "Art/Play/StarOn").SetPreserveAspect(true);
    }
    Text(kit, *card, "A few stars in the store help us bring you more songs.");
    // The callbacks capture the component itself, not a local variable, so they stay valid after
    // this function returns, for as long as the component exists.
    GameObject& accept = Button(
        kit, *card, "Rate", kLayout.acceptY, "Art/UI/ButtonGold", "Rate now",
        [&rate] {
            SfxManager::Get().SFX_Click();
            // The prompt is told to hide before the rating request is passed on.
            rate.Hide();
            GameManager::Get().RateClick();
        },
        "Art/UI/IconStar");
    // Relies on the button having a child named "Label" that carries the caption; the result is
    // used without a null check, so renaming that child breaks this line.
    accept.Find("Label")->GetComponent<platform::Label>()->SetColor(kOnGold);
    Button(kit, *card, "Later", kLayout.declineY, "Art/UI/ButtonGrey", "Later",
           [&rate] { rate.Hide_Click(); });
    return rate;
}

PopupAdsGold& FreeCoins(Kit& kit, GameObject& root) {
    GameObject* card = nullptr;
    auto& gold = Popup<PopupAdsGold>(kit, root, "PopupAdsGold", "Free coins", kGold, card);
    GameObject& amount = kit.Rect("Amount", *card, kLayout.amountSize, kLayout.amountPos);
    // The sprite tag draws its picture from the icon sheet set below, so the two belong together.
    // The number comes from the reward constant, which keeps the offer in step with it.
    kit.Text(amount, "<sprite=0> " + std::to_string(PopupAdsGold::kReward), kLayout.amountFont,
             kGold)
        .SetIconSheet(kit.Sheet("Art/Sheets/Coin"));
    Text(kit, *card, "Watch a short video to get them for free.");
    Button(
        kit, *card, "Watch", kLayout.acceptY, "Art/UI/ButtonGreen", "Watch video",
        [&gold] { gold.ButtonAds_Click(); }, "Art/UI/IconAds");
    Button(kit, *card, "NoThanks", kLayout.declineY, "Art/UI/ButtonGrey", "No, thanks",
           [&gold] { gold.Hide_Click(); });
    return gold;
}

ShowPopup& QuitPrompt(Kit& kit, GameObject& root) {
    GameObject* card = nullptr;
    auto& quit = Popup<ShowPopup>(kit, root, "PopupQuit", "Leave Keyrain?", kInk, card);
    // The logo borrows the star row's height, so changing starsY for the rate prompt moves it too.
    GameObject& logo = kit.Rect("Logo", *card, kLayout.logoSize, {0, kLayout.starsY});
    kit.Picture(logo, "Art/UI/Logo").SetPreserveAspect(true);
    Text(kit, *card, "Your songs, stars and coins are kept for next time.");
    Button(kit, *card, "Stay", kLayout.acceptY, "Art/UI/ButtonGreen", "Keep playing",
           [&quit] { quit.Hide_Click(); });
    Button(kit, *card, "Quit", kLayout.declineY, "Art/UI/ButtonGrey", "Quit", [&quit] {
        SfxManager::Get().SFX_Click();
        quit.Hide();
        BackRouter::Get().Quit();
    });
    return quit;
}

}  // namespace

Popups BuildPopups(Kit& kit, GameObject& root) {
    Popups popups;
    popups.rate = &RatePrompt(kit, root);
    popups.adsGold = &FreeCoins(kit, root);
    popups.quit = &QuitPrompt(kit, root);
    return popups;
}

}  // namespace keyrain::scene
