// The play display's parts reach the run through one link each, set here.
#pragma once

namespace keyrain::scene {

struct GameScene;

// Links the rating effects, the gold rain, the hint, the pause, the continue offer and the
// results to the scene's run; every part and the run must be built.
void LinkPlayDisplay(const GameScene& scene);

}  // namespace keyrain::scene
