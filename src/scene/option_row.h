// A row of the settings' look, shared by its pages: the row's back, an icon, a title and a
// hint at the left; the control at the right is the caller's.
#pragma once

#include <string_view>

#include "platform/core/inplace_function.h"
#include "platform/core/world.h"

namespace keyrain::platform {
class Image;
struct Sprite;
}  // namespace keyrain::platform

namespace keyrain::scene {

class Kit;

struct OptionRowText {
    std::string_view name, icon, title, hint;
    float y;  // the row's centre, from the card's
};

// The text is this wide beside a switch; a wider control leaves it less.
inline constexpr float kOptionTextWidth = 330;

platform::GameObject& OptionRow(Kit& kit, platform::GameObject& card, const OptionRowText& row,
                                float textWidth = kOptionTextWidth);
// A switch at the row's right showing `shown`; the whole row presses.
platform::Image& OptionSwitch(Kit& kit, platform::GameObject& row, const platform::Sprite* shown,
                              platform::InplaceFunction<void()> onClick);

}  // namespace keyrain::scene
