/*
 * Builds two cards for the settings, one for sound, motion and lane keys and one for the play
 * modes, from shared helpers so that rows, titles and Done buttons match. Control runs from a
 * button's lambda into a SettingManager method; the other way, the builders store the labels,
 * switches and cards in the settings' fields. Labels that show a current value are built empty.
 * The lambdas hold a raw pointer to the settings, which must outlive the buttons.
 */
#include "scene/keys_page.h"

#include <string>
#include <string_view>

#include "menu/setting_manager.h"
#include "scene/option_row.h"
#include "scene/scene_kit.h"

namespace keyrain::scene {

using platform::GameObject;
using platform::HorizontalAlign;
using platform::Vec2;

namespace {

// Canvas units from the card's centre: the title, two volume rows and the motion switch (the
// settings' row look), then the lane keys under their heading, and Done.
struct KeysLayout {
    Vec2 cardSize{640, 960}, cardPos{0, 10};
    Vec2 titleSize{560, 80}, titlePos{0, 405};
    float titleFont = 52;
    // Rows are 140 apart, the same spacing as strictY and endlessY on the other card.
    float musicY = 265, soundY = 125, motionY = -15;
    float volumeTextWidth = 250;  // beside the steps
    Vec2 stepSize{76, 76};
    // The level sits midway between the two steps: (78 + 236) / 2 = 157, so moving one step means
    // moving valuePos too.
    float minusX = 78, plusX = 236;
    Vec2 valueSize{100, 50}, valuePos{157, 0};
    float stepFont = 36, valueFont = 26;
    // The x is the line's left edge, not its centre: from -280, a width of 560 ends at 280, which
    // keeps the line centred on the card.
    Vec2 headSize{560, 48}, headPos{-280, -122};
    float headFont = 34;
    Vec2 laneHintSize{560, 34}, laneHintPos{-280, -160};
    float laneHintFont = 23;
    Vec2 capSize{124, 104};
    // Caps are 124 wide and 144 apart, which leaves gaps of 20; the outer ones reach 216 + 62 =
    // 278, inside the card's half width of 320.
    float capY = -250, capStep = 144, capFont = 30;
    Vec2 laneSize{124, 30};
    float laneY = -320, laneFont = 22;
    Vec2 doneSize{240, 80}, donePos{0, -408};
    float doneFont = 34;
    // The play-modes page: the same title, rows and Done on a card of two rows.
    Vec2 modesCardSize{640, 580};
    float modesTitleY = 215, strictY = 75, endlessY = -65, modesDoneY = -218;
};
constexpr KeysLayout kLayout;

// A volume row: its level between a step down and a step up.
platform::Label* VolumeRow(Kit& kit, GameObject& card, const OptionRowText& row, SettingManager* s,
                           void (SettingManager::*step)(int)) {
    GameObject& obj = OptionRow(kit, card, row, kLayout.volumeTextWidth);
    kit.TextButton("Down", obj, kLayout.stepSize, {kLayout.minusX, 0}, "Art/UI/ButtonRound",
                   "\u2212", kLayout.stepFont, [s, step] { (s->*step)(-1); });
    kit.TextButton("Up", obj, kLayout.stepSize, {kLayout.plusX, 0}, "Art/UI/ButtonRound", "+",
                   kLayout.stepFont, [s, step] { (s->*step)(1); });
    return &kit.Text(kit.Rect("Level", obj, kLayout.valueSize, kLayout.valuePos), "",
                     kLayout.valueFont, kGold);
}

// A page's card with its title, as the settings' card looks.
GameObject& PageCard(Kit& kit, GameObject& page, std::string_view name, std::string_view title,
                     Vec2 size, float titleY) {
    GameObject& card = kit.Rect(name, page, size, kLayout.cardPos);
    kit.Picture(card, "Art/UI/Panel");
    kit.Text(kit.Rect("Title", card, kLayout.titleSize, {0, titleY}), title, kLayout.titleFont,
             kInk);
    return card;
}

// Both cards end in the same Button_KeysDone, so that method has to serve whichever card is open.
void DoneButton(Kit& kit, GameObject& card, SettingManager* s, float y) {
    kit.TextButton("Done", card, kLayout.doneSize, {0, y}, "Art/UI/ButtonGreen", "Done",
                   kLayout.doneFont, [s] { s->Button_KeysDone(); });
}

}  // namespace

void BuildModesPage(Kit& kit, GameObject& page, SettingManager& settings) {
    GameObject& card =
        PageCard(kit, page, "ModesCard", "Play modes", kLayout.modesCardSize, kLayout.modesTitleY);
    // Stored so that the settings can show the card later, as it is left inactive at the end.
    settings.modesCard = &card;
    SettingManager* s = &settings;
    GameObject& strict = OptionRow(
        kit, card,
        {"Strict", "Art/UI/IconStar", "Strict", "Wrong presses are misses", kLayout.strictY});
    settings.ButtonStrict =
        &OptionSwitch(kit, strict, settings.ButtonOff, [s] { s->Button_Strict(); });
    GameObject& endless = OptionRow(
        kit, card,
        {"Endless", "Art/UI/IconMusic", "Endless", "Three-star songs speed up", kLayout.endlessY});
    settings.ButtonEndless =
        &OptionSwitch(kit, endless, settings.ButtonOff, [s] { s->Button_Endless(); });
    DoneButton(kit, card, s, kLayout.modesDoneY);
    card.SetActive(false);
}

void BuildKeysPage(Kit& kit, GameObject& page, SettingManager& settings) {
    GameObject& card =
        PageCard(kit, page, "KeysCard", "Sound & keys", kLayout.cardSize, kLayout.titlePos.y);
    settings.keysCard = &card;

    SettingManager* s = &settings;
    settings.txtMusicVolume = VolumeRow(
        kit, card, {"MusicVolume", "Art/UI/IconMusic", "Music", "The menu's tune", kLayout.musicY},
        s, &SettingManager::Button_MusicVolume);
    settings.txtSfxVolume =
        VolumeRow(kit, card,
                  {"SoundVolume", "Art/UI/IconSound", "Sound", "Effects and notes", kLayout.soundY},
                  s, &SettingManager::Button_SfxVolume);

    GameObject& motion = OptionRow(
        kit, card,
        {"Motion", "Art/UI/IconStar", "Reduced motion", "No shakes or bursts", kLayout.motionY});
    settings.ButtonMotion =
        &OptionSwitch(kit, motion, settings.ButtonOff, [s] { s->Button_Motion(); });

    // Pins the heading and the hint by their left edge, which is what their x of -280 refers to.
    const Vec2 left{0, 0.5f};
    kit.Text(kit.Rect("LanesHead", card, kLayout.headSize, kLayout.headPos, left), "Lane keys",
             kLayout.headFont, kInk, kFontBold, HorizontalAlign::Left);
    settings.txtLaneHint =
        &kit.Text(kit.Rect("LanesHint", card, kLayout.laneHintSize, kLayout.laneHintPos, left), "",
                  kLayout.laneHintFont, kMuted, kFontRegular, HorizontalAlign::Left);
    for (int lane = 0; lane < 4; ++lane) {
        // Centres the four caps on the card: lanes 0 to 3 give -1.5, -0.5, 0.5 and 1.5 steps, so x
        // is -216, -72, 72 and 216.
        const float x = (static_cast<float>(lane) - 1.5f) * kLayout.capStep;
        // Object names and captions count from 1, while Button_LaneKey and lstLaneKey take the
        // lane from 0: "Lane 1" is index 0.
        const std::string n = std::to_string(lane + 1);
        // `lane` is captured by value, so each cap keeps its own index after the loop moves on.
        GameObject& cap =
            kit.TextButton("Lane" + n, card, kLayout.capSize, {x, kLayout.capY}, "Art/UI/Button",
                           "", kLayout.capFont, [s, lane] { s->Button_LaneKey(lane); });
        // Relies on the kit's text button having a child called "Label"; the result of Find is
        // used untested, so renaming that child breaks this line.
        settings.lstLaneKey[static_cast<std::size_t>(lane)] =
            cap.Find("Label")->GetComponent<platform::Label>();
        kit.Text(kit.Rect("Lane" + n + "Name", card, kLayout.laneSize, {x, kLayout.laneY}),
                 "Lane " + n, kLayout.laneFont, kMuted, kFontRegular);
    }
    DoneButton(kit, card, s, kLayout.donePos.y);
    // Only the card is hidden; the active state of `page` is left to the caller.
    card.SetActive(false);
}

}  // namespace keyrain::scene
