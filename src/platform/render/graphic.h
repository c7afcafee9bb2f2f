// The base of everything the renderer draws on an object (Image, RawImage,
// Label, ParticleEmitter): a colour with alpha, and a Draw hook the renderer
// calls in tree order.
#pragma once

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/painter.h"

namespace keyrain::platform {

class FontCache;

// What a graphic draws with, for one frame.
struct DrawContext {
    Painter& painter;
    FontCache* fonts = nullptr;  // null: labels cannot draw
    float alpha = 1;             // the product of the canvas groups above
};

class Graphic : public Component {
public:
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    float alpha() const { return color_.a; }
    void SetAlpha(float a) { color_.a = a; }

    virtual void Draw(DrawContext& context) = 0;
    // Draws as if the object's rectangle were `world` (the renderer stretches
    // pictures that cover the whole canvas into the bars beside it). False
    // for graphics that cannot be drawn elsewhere.
    virtual bool DrawInto(DrawContext& /*context*/, const Rect& /*world*/) { return false; }
    // Whether, drawn at `alpha`, it paints every pixel of `area` (world units)
    // fully opaque, so nothing drawn before it there can show.
    virtual bool Hides(const Rect& /*area*/, float /*alpha*/) const { return false; }

    // The object's rectangle in world units (its local rect at its world
    // position and scale).
    Rect WorldRect() const;

protected:
    // The colour to draw with: own colour, alpha times the groups above.
    Rgba8 Tint(const DrawContext& context, Color extra = Color::White()) const;

private:
    Color color_ = Color::White();
};

// Fades a whole subtree: its alpha multiplies into every graphic below it,
// the object's own included. At 0 the subtree is not drawn at all.
// Not interactable, the subtree's pointer targets still stop the pointer but
// receive nothing: no press, click, drag or scroll (a popup while it opens).
class CanvasGroup : public Component {
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float a) { alpha_ = a; }
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }

private:
    float alpha_ = 1;
    bool interactable_ = true;
};

// False when an enabled canvas group on the object or one of its ancestors
// is not interactable.
bool GroupsAllowInteraction(const GameObject& object);

// Sets the alpha of every graphic on the object (not of its children).
void SetGraphicsAlpha(GameObject& object, float alpha);

}  // namespace keyrain::platform
