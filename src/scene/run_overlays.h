// The run's own overlays: the pause panel with its count back in, and the
// hint lines (how to play, and how to go on after a continue).
#pragma once

#include "platform/core/object.h"

namespace keyrain {
class ScenePause;
class PlayHint;
}  // namespace keyrain

namespace keyrain::scene {

class Kit;

struct RunOverlays {
    ScenePause* pause = nullptr;
    PlayHint* hint = nullptr;
};

// Built hidden under `field`: the hints over the tiles, the pause over the hints. Build it
// before the continue offer and the results, which cover it.
RunOverlays BuildRunOverlays(Kit& kit, platform::GameObject& field);

}  // namespace keyrain::scene
