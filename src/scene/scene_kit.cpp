/*
 * Turns short layout calls into objects in the world, each made as a child of the parent it is
 * given. Rect and Fill create the objects, Picture, Flat, Text and ButtonOn put components on
 * them, and the larger builders (Overlay, TextButton, Bar) combine the two. Pictures are looked up
 * by path through the world's sprite service, and a missing service gives a null sprite instead of
 * stopping the build.
 */
#include "scene/scene_kit.h"

#include <algorithm>
#include <utility>

#include "platform/render/sprite.h"
#include "play_ui/partice_control.h"

namespace keyrain::scene {

using platform::GameObject;
using platform::Vec2;

// The pivot decides which point of the rectangle lands on `position`: a width of 100 at x = 10
// spans -40 to 60 with the pivot at 0.5, but 10 to 110 with it at 0.
GameObject& Kit::Rect(std::string_view name, GameObject& parent, Vec2 size, Vec2 position,
                      Vec2 pivot) {
    GameObject& obj = world_.CreateObject(std::string(name), &parent);
    obj.transform().MakeRect(size);
    obj.transform().SetPivot(pivot);
    obj.transform().SetAnchoredPosition(position);
    return obj;
}

GameObject& Kit::Fill(std::string_view name, GameObject& parent) {
    GameObject& obj = world_.CreateObject(std::string(name), &parent);
    obj.transform().StretchToParent();
    return obj;
}

const platform::Sprite* Kit::Sprite(std::string_view path) const {
    auto* sprites = world_.services().sprites;
    return sprites ? sprites->Get(path) : nullptr;
}

const platform::IconSheet* Kit::Sheet(std::string_view path) const {
    auto* sprites = world_.services().sprites;
    return sprites ? sprites->GetSheet(path) : nullptr;
}

platform::Image& Kit::Picture(GameObject& obj, std::string_view path, platform::Color color) {
    const platform::Sprite* sprite = Sprite(path);
    auto& image = obj.AddComponent<platform::Image>(sprite);
    // The sprite may be null here, so it is tested before its border is read.
    if (sprite && sprite->border.any()) image.SetType(platform::ImageType::Sliced);
    image.SetColor(color);
    return image;
}

platform::Image& Kit::Flat(GameObject& obj, platform::Color color) {
    auto& image = obj.AddComponent<platform::Image>(Sprite("Art/UI/White"));
    image.SetColor(color);
    return image;
}

platform::Label& Kit::Text(GameObject& obj, std::string_view text, float size,
                           platform::Color color, std::string_view font,
                           platform::HorizontalAlign h) {
    auto& label = obj.AddComponent<platform::Label>(text, size, font);
    label.SetColor(color);
    label.SetAlignment(h, platform::VerticalAlign::Middle);
    return label;
}

platform::Button& Kit::ButtonOn(GameObject& obj, platform::InplaceFunction<void()> onClick) {
    auto& button = obj.AddComponent<platform::Button>();
    button.SetOnClick(std::move(onClick));
    return button;
}

GameObject& Kit::Overlay(std::string_view name, GameObject& parent) {
    GameObject& panel = Fill(name, parent);
    Flat(panel, kDim);
    panel.AddComponent<platform::PointerBlocker>();
    return panel;
}

GameObject& Kit::TextButton(std::string_view name, GameObject& parent, Vec2 size, Vec2 position,
                            std::string_view picture, std::string_view caption, float fontSize,
                            platform::InplaceFunction<void()> onClick, Vec2 pivot) {
    GameObject& button = Rect(name, parent, size, position, pivot);
    Picture(button, picture);
    // Pages find the caption by the name "Label" to recolour it or to keep a pointer to it, so a
    // rename has to reach them too.
    GameObject& label = Fill("Label", button);
    Text(label, caption, fontSize, kInk);
    ButtonOn(button, std::move(onClick));
    return button;
}

LoadingBar Kit::Bar(std::string_view name, GameObject& parent, Vec2 size, Vec2 position) {
    // The marker's picture is a comet whose head sits right of the picture's centre.
    constexpr Vec2 kCometSize{120, 48};
    // Moving the comet left by this much puts its head, not the middle of its picture, on the
    // marker's point.
    constexpr float kCometHeadX = 36;
    GameObject& bar = Rect(name, parent, size, position);
    Picture(bar, "Art/UI/BarBack");
    GameObject& fillObj = Fill("Fill", bar);
    LoadingBar out;
    out.fill = &Picture(fillObj, "Art/UI/BarFill");
    // Picture() picks Sliced for a sprite with a border; this sets the fill back to Simple
    // whatever the sprite has.
    out.fill->SetType(platform::ImageType::Simple);
    out.fill->SetFillAmount(0);
    // The marker is a point without size: on a bar 400 wide it starts at -200, and the right end
    // is at 200.
    GameObject& marker = Rect("Marker", bar, {0, 0}, {-size.x / 2, 0});
    GameObject& comet = Rect("Comet", marker, kCometSize, {-kCometHeadX, 0});
    Picture(comet, "Art/UI/LoadMarker");
    out.marker = &marker.transform();
    return out;
}

void Kit::ButtonIcon(GameObject& button, std::string_view icon, Vec2 size, float x) {
    constexpr float kAboveLip = 4;
    GameObject& mark = Rect("Icon", button, size, {x, kAboveLip});
    Picture(mark, icon).SetPreserveAspect(true);
}

platform::ParticleEmitter& Kit::Particles(GameObject& obj, int row) {
    auto& emitter = obj.AddComponent<platform::ParticleEmitter>();
    emitter.SetSprite(Sprite("Art/Particles/Sheet"));
    auto& s = emitter.settings();
    // The sheet is a 4 by 4 grid, so `row` has to be 0 to 3; it is passed on unchecked.
    s.sheetColumns = 4;
    s.sheetRows = 4;
    emitter.SetSheetRow(row);
    return emitter;
}

void Kit::Glint(GameObject& button) {
    // The size is read once, so the button needs its final size before this call.
    const platform::Vec2 size = button.transform().size();
    // The streak's picture is twice as tall as wide.
    const float width = std::min(size.y * 0.4f, size.x / 4);
    const float height = width * 2;
    // For a 400 by 96 button the streak is 38.4 by 76.8 and centred at x = -152. Its left edge is
    // then at -171.2, which is 0.3 of the height (28.8) in from the button's end.
    GameObject& glint =
        Rect("Glint", button, {width, height}, {-(size.x / 2 - width / 2 - size.y * 0.3f), 2});
    Picture(glint, "Art/Play/Glint");
    glint.SetActive(false);
    button.AddComponent<GlassButton>().Glass = &glint.transform();
}

}  // namespace keyrain::scene
