// The timing page: the tap-along test and the sound-and-picture test.
#pragma once

#include "platform/core/object.h"

namespace keyrain {
class TimingManager;
}

namespace keyrain::scene {

class Kit;

// Adds the page's card to `page` (the settings page), hidden, and returns its manager.
TimingManager& BuildTimingPage(Kit& kit, platform::GameObject& page);

}  // namespace keyrain::scene
