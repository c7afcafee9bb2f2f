// What the menu's full song rows and the results screen's short rows share:
// labels placed in a row, and the play, coin and advert buttons, bound to
// the row's handlers for its form.
#pragma once

#include <string_view>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/label.h"
#include "scene/scene_kit.h"

namespace keyrain {
class InfoLevel;
}

namespace keyrain::scene {

// An empty label in a rectangle of `size` at `pos`.
platform::Label& RowText(Kit& kit, platform::GameObject& row, std::string_view name,
                         platform::Vec2 size, platform::Vec2 pos, float font, platform::Color color,
                         std::string_view fontPath = kFontBold,
                         platform::HorizontalAlign h = platform::HorizontalAlign::Center);
// The same, drawing icons from `sheet`.
platform::Label& IconLabel(Kit& kit, platform::GameObject& parent, std::string_view name,
                           platform::Vec2 size, platform::Vec2 pos, float font,
                           std::string_view sheet,
                           platform::HorizontalAlign h = platform::HorizontalAlign::Center);

// Where the buttons sit in the row (from its centre) and inside themselves.
struct RowButtonsLayout {
    platform::Vec2 playSize, playPos;
    float playFont;
    platform::Vec2 unlockSize, goldPos, adsPos;
    platform::Vec2 coinSize;
    float coinX, coinFont;
    platform::Vec2 priceSize;
    float priceX, priceFont;
    platform::Vec2 adsIconSize;
    float adsIconX;
    platform::Vec2 adsTextSize;
    float adsTextX, adsFont;
};

enum class RowForm { Full, Short };

// ButtonPlay, ButtonGold (coin and txtPrice) and ButtonAds, set on `info`.
void BuildRowButtons(Kit& kit, platform::GameObject& row, InfoLevel& info,
                     const RowButtonsLayout& L, RowForm form);

}  // namespace keyrain::scene
