// The house advert's panel, built hidden over the menu: the dimming overlay,
// a card with the downloaded logo and name, Install and a close button.
#pragma once

#include "platform/core/object.h"

namespace keyrain {
class AdsSystem;
}

namespace keyrain::scene {

class Kit;

// Built hidden under the canvas `root`; `menu` is the screen it may open over.
AdsSystem& BuildHouseAdPanel(Kit& kit, platform::GameObject& root, platform::GameObject& menu);

}  // namespace keyrain::scene
