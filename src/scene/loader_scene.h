// The loader: the curtain with the song's name and the loading bar that
// covers the screen while a run is prepared.
#pragma once

#include "platform/core/object.h"

namespace keyrain {
class Loader;
}

namespace keyrain::scene {

class Kit;

// Built hidden under the canvas `root`, uncovering `gameplay` when a run is ready.
Loader& BuildLoaderScene(Kit& kit, platform::GameObject& root, platform::GameObject& gameplay);

}  // namespace keyrain::scene
