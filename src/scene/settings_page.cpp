#include "scene/settings_page.h"

#include <string_view>

#include "menu/setting_manager.h"
#include "menu/timing_manager.h"
#include "scene/keys_page.h"
#include "scene/option_row.h"
#include "scene/scene_kit.h"
#include "scene/timing_page.h"
#include "shell/game_manager.h"

namespace keyrain::scene {

using platform::GameObject;
using platform::Vec2;

namespace {

// Where the page's parts sit (canvas units, from the card's centre): a title,
// three switch rows, then the links as pill buttons, one under the other. The
// card is laid out for all three links; each link the build leaves out takes
// one step off the card's height.
struct SettingsLayout {
    Vec2 cardSize{640, 960}, cardPos{0, 10};
    Vec2 titleSize{560, 80}, titlePos{0, 405};
    float titleFont = 52;
    float musicY = 265, soundY = 125, vibraY = -15;
    Vec2 linkSize{480, 100};
    // Timing, the sound-and-keys page and the play modes share the first link row, side by
    // side, a little wider than a link together.
    Vec2 pairSize{172, 100};
    float pairX = 182, pairFont = 23;
    float firstLinkY = -155, linkStep = 120;
    Vec2 linkIconSize{52, 52};
    float linkIconX = -190;
    float linkFont = 36;
};
constexpr SettingsLayout kLayout;

// One row: icon, title and hint at the left, the switch at the right; the whole row presses.
platform::Image& Row(Kit& kit, GameObject& card, const OptionRowText& row,
                     const SettingManager& page, platform::InplaceFunction<void()> onClick) {
    return OptionSwitch(kit, OptionRow(kit, card, row), page.ButtonOn, std::move(onClick));
}

GameObject& Link(Kit& kit, GameObject& card, std::string_view name, float y,
                 std::string_view picture, std::string_view icon, std::string_view caption,
                 platform::InplaceFunction<void()> onClick) {
    GameObject& button = kit.TextButton(name, card, kLayout.linkSize, {0, y}, picture, caption,
                                        kLayout.linkFont, std::move(onClick));
    kit.ButtonIcon(button, icon, kLayout.linkIconSize, kLayout.linkIconX);
    return button;
}

}  // namespace

SettingManager& BuildSettingsPage(Kit& kit, GameObject& page) {
    auto& settings = page.AddComponent<SettingManager>();
    settings.ButtonOn = kit.Sprite("Art/UI/SwitchOn");
    settings.ButtonOff = kit.Sprite("Art/UI/SwitchOff");

    // A link this build does not set has no button; the card closes up under the rest and
    // stays centred, so everything on it moves down by half of what it lost.
    const GameManager* links = GameManager::TryGet();
    const bool rate = links && links->HasStorePage(), privacy = links && links->HasPolicy();
    const float cut = kLayout.linkStep * static_cast<float>(int{!rate} + int{!privacy});
    const Vec2 down{0, -cut / 2};

    GameObject& card = kit.Rect("Card", page, kLayout.cardSize - Vec2{0, cut}, kLayout.cardPos);
    kit.Picture(card, "Art/UI/Panel");
    GameObject& title = kit.Rect("Title", card, kLayout.titleSize, kLayout.titlePos + down);
    kit.Text(title, "Settings", kLayout.titleFont, kInk);

    settings.ButtonMusic =
        &Row(kit, card,
             {"Music", "Art/UI/IconMusic", "Music", "The menu's tune", kLayout.musicY + down.y},
             settings, [&settings] { settings.Button_Music(); });
    settings.ButtonSFX = &Row(kit, card,
                              {"Sound", "Art/UI/IconSound", "Sound", "Clicks, effects and notes",
                               kLayout.soundY + down.y},
                              settings, [&settings] { settings.Button_SFX(); });
    settings.ButtonVibra = &Row(kit, card,
                                {"Vibration", "Art/UI/IconVibrate", "Vibration",
                                 "A pulse on every tile", kLayout.vibraY + down.y},
                                settings, [&settings] { settings.Button_Vibation(); });

    float linkY = kLayout.firstLinkY + down.y;
    TimingManager& timing = BuildTimingPage(kit, page);
    timing.settingsCard = &card;
    kit.TextButton("Timing", card, kLayout.pairSize, {-kLayout.pairX, linkY}, "Art/UI/Button",
                   "Timing", kLayout.pairFont, [&timing] { timing.Open(); });
    settings.settingsCard = &card;
    BuildKeysPage(kit, page, settings);
    kit.TextButton("Keys", card, kLayout.pairSize, {0, linkY}, "Art/UI/Button", "Sound & keys",
                   kLayout.pairFont, [&settings] { settings.Button_Keys(); });
    BuildModesPage(kit, page, settings);
    kit.TextButton("Modes", card, kLayout.pairSize, {kLayout.pairX, linkY}, "Art/UI/Button",
                   "Modes", kLayout.pairFont, [&settings] { settings.Button_Modes(); });
    if (rate) {
        linkY -= kLayout.linkStep;
        GameObject& button = Link(kit, card, "Rate", linkY, "Art/UI/ButtonGold", "Art/UI/IconStar",
                                  "Rate us", [&settings] { settings.Button_Rate(); });
        button.Find("Label")->GetComponent<platform::Label>()->SetColor(kOnGold);
    }
    if (privacy) {
        linkY -= kLayout.linkStep;
        Link(kit, card, "Privacy", linkY, "Art/UI/Button", "Art/UI/IconPrivacy", "Privacy policy",
             [&settings] { settings.Button_Privacy(); });
    }
    return settings;
}

}  // namespace keyrain::scene
