// What "back" does on each screen, top-most first: the router's steps.
#pragma once

namespace keyrain::scene {

struct GameScene;

// Adds the steps to the scene's router; every screen of the scene must be built.
void AddBackSteps(GameScene& scene);

}  // namespace keyrain::scene
