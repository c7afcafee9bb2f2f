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

// The scene's colours: text, secondary text, coin gold, captions on gold buttons and the
// dimming behind panels.
inline constexpr platform::Color kInk = platform::Color::Hex(0xF4F1FF);
inline constexpr platform::Color kMuted = platform::Color::Hex(0xB9B2E0);
inline constexpr platform::Color kGold = platform::Color::Hex(0xFFD56A);
inline constexpr platform::Color kOnGold = platform::Color::Hex(0x4A2600);
inline constexpr platform::Color kDim = platform::Color{0.03f, 0.02f, 0.08f, 0.72f};

// A loading bar: its fill (empty at first) and the marker that travels along it.
struct LoadingBar {
    platform::Image* fill = nullptr;
    platform::Transform* marker = nullptr;  // starts at the bar's left end
};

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
    // A panel over the whole parent that dims what is behind and takes every press.
    platform::GameObject& Overlay(std::string_view name, platform::GameObject& parent);
    // A button of `size` at `position`: a picture with a centred caption.
    platform::GameObject& TextButton(std::string_view name, platform::GameObject& parent,
                                     platform::Vec2 size, platform::Vec2 position,
                                     std::string_view picture, std::string_view caption,
                                     float fontSize, platform::InplaceFunction<void()> onClick,
                                     platform::Vec2 pivot = {0.5f, 0.5f});

    // A loading bar of `size` at `position`, with the comet marker at its left end.
    LoadingBar Bar(std::string_view name, platform::GameObject& parent, platform::Vec2 size,
                   platform::Vec2 position);
    // An icon in the left end of a pill button's face (above its lip), beside the caption.
    void ButtonIcon(platform::GameObject& button, std::string_view icon, platform::Vec2 size,
                    float x);

    // The glint that sweeps across a button that invites a press (its picture clear of the
    // button's rounded ends).
    void Glint(platform::GameObject& button);

    // A soft particle effect: `row` of the particle sheet (0 white, 1 gold, 2 cyan, 3 pink).
    platform::ParticleEmitter& Particles(platform::GameObject& obj, int row);

private:
    platform::World& world_;
};

}  // namespace keyrain::scene
