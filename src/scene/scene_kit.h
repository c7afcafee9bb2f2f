// Small builders the scene uses to lay out objects: rectangles, pictures,
// labels and buttons, each with the project's picture kit and fonts.
#pragma once

#include <string_view>

#include "platform/core/inplace_function.h"
#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/input/ui_input.h"
#include "platform/render/image.h"
#include "platform/render/label.h"
#include "platform/render/particles.h"

namespace keyrain::scene {

inline constexpr std::string_view kFontBold = "Fonts/DejaVuSans-Bold.ttf";
inline constexpr std::string_view kFontRegular = "Fonts/DejaVuSans.ttf";

class Kit {
public:
    explicit Kit(platform::World& world) : world_(world) {}

    platform::World& world() const { return world_; }

    // A rectangle of `size` whose pivot sits at `position` (parent's centre as origin).
    platform::GameObject& Rect(std::string_view name, platform::GameObject& parent,
                               platform::Vec2 size, platform::Vec2 position = {},
                               platform::Vec2 pivot = {0.5f, 0.5f});
    // A rectangle that fills its parent.
    platform::GameObject& Fill(std::string_view name, platform::GameObject& parent);

    const platform::Sprite* Sprite(std::string_view path) const;
    const platform::IconSheet* Sheet(std::string_view path) const;

    // A picture on the object; 9-sliced when the picture has a border.
    platform::Image& Picture(platform::GameObject& obj, std::string_view path,
                             platform::Color color = platform::Color::White());
    // A flat colour (the white picture tinted).
    platform::Image& Flat(platform::GameObject& obj, platform::Color color);
    platform::Label& Text(platform::GameObject& obj, std::string_view text, float size,
                          platform::Color color = platform::Color::White(),
                          std::string_view font = kFontBold,
                          platform::HorizontalAlign h = platform::HorizontalAlign::Center);
    platform::Button& ButtonOn(platform::GameObject& obj,
                               platform::InplaceFunction<void()> onClick);

    // A soft particle effect: `row` of the particle sheet (0 white, 1 gold, 2 cyan, 3 pink).
    platform::ParticleEmitter& Particles(platform::GameObject& obj, int row);

private:
    platform::World& world_;
};

}  // namespace keyrain::scene
