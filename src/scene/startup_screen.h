// The start-up screen: the logo over the night sky, the loading bar with its
// marker and the progress text.
#pragma once

#include "platform/core/object.h"

namespace keyrain {
class LOADOPEN;
}

namespace keyrain::scene {

class Kit;

// Built shown under the canvas `root`, over everything built before it.
LOADOPEN& BuildStartupScreen(Kit& kit, platform::GameObject& root);

}  // namespace keyrain::scene
