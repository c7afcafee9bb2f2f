// What every popup of the menu shares: a canvas group over the whole popup
// and a panel that scales in. It pops in (scale and alpha from 0 to 1 over a
// duration, interactable once the fade is done) and hides at once.
#pragma once

#include "platform/core/behaviour.h"

namespace keyrain {

namespace platform {
class CanvasGroup;
class Transform;
}  // namespace platform

class PopupPanel : public platform::Behaviour {
public:
    platform::CanvasGroup* canvasG = nullptr;
    platform::Transform* Popup = nullptr;

protected:
    // Activates the popup and runs the pop-in. Its buttons wait for the end of
    // the fade: a press while it opens is taken by the popup and does nothing.
    void PopIn(float seconds);
    // Scale and alpha to 0 at once, not interactable (so the next pop-in waits
    // again), inactive.
    void HideAtOnce();
};

}  // namespace keyrain
