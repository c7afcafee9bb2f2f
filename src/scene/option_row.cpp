/*
 * Builds a settings row from its texts, and a switch for its right side. OptionRow returns the row
 * object, which the caller passes to OptionSwitch or fills with a control of its own.
 */
#include "scene/option_row.h"

#include "platform/render/image.h"
#include "scene/scene_kit.h"

namespace keyrain::scene {

using platform::GameObject;
using platform::Vec2;

namespace {
// Canvas units from the row's centre.
struct RowLayout {
    Vec2 rowSize{580, 128};
    Vec2 iconSize{64, 64}, iconPos{-230, 0};
    // textX is the text's left edge: at the default width of 330 it runs from -180 to 150, 18
    // short of the switch, which starts at 168.
    float textX = -180, titleY = 18, hintY = -24;
    float titleHeight = 50, hintHeight = 36;
    float titleFont = 36, hintFont = 24;
    Vec2 switchSize{104, 60}, switchPos{220, 0};
};
constexpr RowLayout kLayout;
}  // namespace

GameObject& OptionRow(Kit& kit, GameObject& card, const OptionRowText& row, float textWidth) {
    GameObject& obj = kit.Rect(row.name, card, kLayout.rowSize, {0, row.y});
    kit.Picture(obj, "Art/UI/RowBack");
    GameObject& icon = kit.Rect("Icon", obj, kLayout.iconSize, kLayout.iconPos);
    kit.Picture(icon, row.icon).SetPreserveAspect(true);
    // Pivoting at the left edge lets textWidth change without moving where the text starts.
    const Vec2 left{0, 0.5f};
    GameObject& title = kit.Rect("Title", obj, {textWidth, kLayout.titleHeight},
                                 {kLayout.textX, kLayout.titleY}, left);
    // One line: a long title may reach into the gap before the control.
    kit.Text(title, row.title, kLayout.titleFont, kInk, kFontBold, platform::HorizontalAlign::Left)
        .SetOverflow(platform::TextOverflow::SingleLine);
    GameObject& hint = kit.Rect("Hint", obj, {textWidth, kLayout.hintHeight},
                                {kLayout.textX, kLayout.hintY}, left);
    kit.Text(hint, row.hint, kLayout.hintFont, kMuted, kFontRegular,
             platform::HorizontalAlign::Left);
    return obj;
}

platform::Image& OptionSwitch(Kit& kit, GameObject& row, const platform::Sprite* shown,
                              platform::InplaceFunction<void()> onClick) {
    GameObject& toggle = kit.Rect("Switch", row, kLayout.switchSize, kLayout.switchPos);
    // The returned image is how the caller swaps the picture after a click; nothing here does.
    auto& image = toggle.AddComponent<platform::Image>(shown);
    kit.ButtonOn(row, std::move(onClick));
    return image;
}

}  // namespace keyrain::scene
