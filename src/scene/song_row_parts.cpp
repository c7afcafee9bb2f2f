/*
 * Builds the labels and the play, coin and advert buttons of a song row, and leaves pointers to
 * the parts that change later in the row's InfoLevel. RowText puts an empty label in a new
 * rectangle, IconLabel adds an icon sheet to such a label, and BuildRowButtons uses both inside
 * the gold button. The click handlers hold `info` by reference, so it must outlive any click.
 */
#include "scene/song_row_parts.h"

#include "menu/info_level.h"
#include "platform/input/ui_input.h"

namespace keyrain::scene {

using platform::GameObject;

platform::Label& RowText(Kit& kit, GameObject& row, std::string_view name, platform::Vec2 size,
                         platform::Vec2 pos, float font, platform::Color color,
                         std::string_view fontPath, platform::HorizontalAlign h) {
    GameObject& obj = kit.Rect(name, row, size, pos);
    return kit.Text(obj, "", font, color, fontPath, h);
}

platform::Label& IconLabel(Kit& kit, GameObject& parent, std::string_view name, platform::Vec2 size,
                           platform::Vec2 pos, float font, std::string_view sheet,
                           platform::HorizontalAlign h) {
    platform::Label& label =
        RowText(kit, parent, name, size, pos, font, platform::Color::White(), kFontBold, h);
    label.SetIconSheet(kit.Sheet(sheet));
    return label;
}

void BuildRowButtons(Kit& kit, GameObject& row, InfoLevel& info, const RowButtonsLayout& L,
                     RowForm form) {
    // Captured by value, because the handlers run after this function has returned. It picks the
    // plain handler for a full row and the _EG_ one for a short row.
    const bool full = form == RowForm::Full;
    info.ButtonPlay = &kit.TextButton(
        "ButtonPlay", row, L.playSize, L.playPos, "Art/UI/ButtonGreen", "Play", L.playFont,
        [&info, full] { full ? info.Button_Play_Click() : info.Button_Play_EG_Click(); });

    GameObject& gold = kit.Rect("ButtonGold", row, L.unlockSize, L.goldPos);
    kit.Picture(gold, "Art/UI/ButtonGold");
    // The coin is a label of its own, its text naming icon 0 of the sheet, so new text in txtPrice
    // leaves it alone.
    IconLabel(kit, gold, "Coin", L.coinSize, {L.coinX, 2}, L.coinFont, "Art/Sheets/Coin")
        .SetText("<sprite=0>");
    info.txtPrice = &RowText(kit, gold, "txtPrice", L.priceSize, {L.priceX, 2}, L.priceFont, kInk);
    kit.ButtonOn(gold,
                 [&info, full] { full ? info.Button_Gold_Click() : info.Button_Gold_EG_Click(); });
    info.ButtonGold = &gold;

    GameObject& ads = kit.Rect("ButtonAds", row, L.unlockSize, L.adsPos);
    kit.Picture(ads, "Art/UI/Button");
    kit.Picture(kit.Rect("Icon", ads, L.adsIconSize, {L.adsIconX, 2}), "Art/UI/IconAds");
    kit.Text(kit.Rect("Label", ads, L.adsTextSize, {L.adsTextX, 2}), "Free", L.adsFont, kInk);
    kit.ButtonOn(ads,
                 [&info, full] { full ? info.Button_Ads_Click() : info.Button_Ads_EG_Click(); });
    info.ButtonAds = &ads;

    // Comes last, as it reads the three pointers set above and needs the Button component on each
    // object.
    for (GameObject* b : {info.ButtonPlay, info.ButtonGold, info.ButtonAds}) {
        b->GetComponent<platform::Button>()->SetPressScale(0.94f);
        kit.Glint(*b);
    }
}

}  // namespace keyrain::scene
