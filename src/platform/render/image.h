// Pictures drawn into their object's rectangle: Image (a sprite: simple or
// 9-sliced, with fill amount and aspect keeping) and RawImage (a texture and
// a UV rectangle, e.g. a small gradient stretched over the screen).
#pragma once

#include "platform/render/graphic.h"
#include "platform/render/sprite.h"

namespace keyrain::platform {

enum class ImageType : std::uint8_t {
    Simple,  // the picture stretched over the rectangle
    Sliced,  // corners kept at their size, edges and centre stretched (needs a border)
};

enum class FillMethod : std::uint8_t {
    Horizontal,  // reveals left to right
    Vertical,    // reveals bottom to top
};

class Image : public Graphic {
public:
    Image() = default;
    explicit Image(const Sprite* sprite) : sprite_(sprite) {}

    // Null draws a plain rectangle of the colour; an invalid (missing) sprite draws nothing.
    const Sprite* sprite() const { return sprite_; }
    void SetSprite(const Sprite* sprite) { sprite_ = sprite; }

    ImageType type() const { return type_; }
    void SetType(ImageType t) { type_ = t; }

    float fillAmount() const { return fill_; }
    void SetFillAmount(float f) { fill_ = Clamp01(f); }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; }

    // Simple images only: fit the picture's aspect inside the rectangle, centred.
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool on) { preserveAspect_ = on; }

    BlendMode blendMode() const { return blend_; }
    void SetBlendMode(BlendMode b) { blend_ = b; }

    // Sizes the rectangle to the sprite's native size.
    void SetNativeSize();

    void Draw(DrawContext& context) override { DrawInto(context, WorldRect()); }
    bool DrawInto(DrawContext& context, const Rect& world) override;
    bool Hides(const Rect& area, float alpha) const override;

private:
    void DrawSliced(Painter& painter, const Rect& rect, const Rect& clip, Rgba8 tint) const;

    const Sprite* sprite_ = nullptr;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    BlendMode blend_ = BlendMode::Alpha;
    float fill_ = 1;
    bool preserveAspect_ = false;
};

class RawImage : public Graphic {
public:
    RawImage() = default;
    explicit RawImage(Texture* texture) : texture_(texture) {}

    Texture* texture() const { return texture_; }
    void SetTexture(Texture* t) { texture_ = t; }
    // The part of the texture shown, in 0..1 with (0, 0) at its bottom-left.
    Rect uvRect() const { return uvRect_; }
    void SetUvRect(Rect r) { uvRect_ = r; }

    void Draw(DrawContext& context) override { DrawInto(context, WorldRect()); }
    bool DrawInto(DrawContext& context, const Rect& world) override;

private:
    Texture* texture_ = nullptr;
    Rect uvRect_{0, 0, 1, 1};
};

}  // namespace keyrain::platform
