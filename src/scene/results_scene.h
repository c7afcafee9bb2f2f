// The results of a run, a panel over the play field.
#pragma once

#include "platform/core/object.h"

namespace keyrain {
class SceneEndGame;
}

namespace keyrain::scene {

class Kit;

// Built hidden under `field`.
SceneEndGame& BuildResultsScene(Kit& kit, platform::GameObject& field);

}  // namespace keyrain::scene
