/*
 * Places a graphic in the world, computes the colour it draws with, and answers questions about
 * the components on an object.
 */
#include "platform/render/graphic.h"

namespace keyrain::platform {

Rect Graphic::WorldRect() const {
    const Transform& t = transform();
    const Rect local = t.localRect();
    const auto [p, s] = t.worldPose();
    Rect r{p.x + local.x * s.x, p.y + local.y * s.y, local.w * s.x, local.h * s.y};
    // Keeps the covered area but makes the size positive: x = 10, w = -40 becomes x = -30, w = 40.
    if (r.w < 0) r = {r.x + r.w, r.y, -r.w, r.h};  // mirrored by a negative scale
    if (r.h < 0) r = {r.x, r.y + r.h, r.w, -r.h};
    return r;
}

Rgba8 Graphic::Tint(const DrawContext& context, Color extra) const {
    return Rgba8::From({color_.r * extra.r, color_.g * extra.g, color_.b * extra.b,
                        color_.a * extra.a * context.alpha});
}

// Walks up to the root; one blocking group is enough, and disabled groups don't count.
bool GroupsAllowInteraction(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        for (std::size_t i = 0; i < o->componentCount(); ++i)
            if (auto* g = dynamic_cast<const CanvasGroup*>(&o->component(i));
                g && g->enabled() && !g->interactable())
                return false;
    return true;
}

// Replaces the alpha outright and leaves red, green and blue alone.
void SetGraphicsAlpha(GameObject& object, float alpha) {
    for (std::size_t i = 0; i < object.componentCount(); ++i)
        if (auto* g = dynamic_cast<Graphic*>(&object.component(i))) g->SetAlpha(alpha);
}

}  // namespace keyrain::platform
