/*
 * Builds the ring picture hidden under a holder that carries the FocusRing component, so hiding
 * the ring leaves the component's own object active.
 */
#include "scene/focus_ring.h"

#include "platform/input/ui_focus.h"
#include "scene/scene_kit.h"

namespace keyrain::scene {

platform::FocusRing& BuildFocusRing(Kit& kit, platform::GameObject& root) {
    platform::GameObject& holder = kit.world().CreateObject("Focus", &root);
    platform::GameObject& ring = kit.Rect("Ring", holder, {100, 100});
    kit.Picture(ring, "Art/UI/FocusRing");
    ring.SetActive(false);
    auto& focus = holder.AddComponent<platform::FocusRing>();
    focus.ring = &ring;
    return focus;
}

}  // namespace keyrain::scene
