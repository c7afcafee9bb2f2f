// The keyboard and gamepad focus: its ring picture, drawn over every screen.
#pragma once

#include "platform/core/world.h"

namespace keyrain::platform {
class FocusRing;
}

namespace keyrain::scene {

class Kit;

// Under `root`, after everything else, so it is drawn on top.
platform::FocusRing& BuildFocusRing(Kit& kit, platform::GameObject& root);

}  // namespace keyrain::scene
