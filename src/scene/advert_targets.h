// What the adverts lead to on the screens above the ad manager: the free
// coins, the continue, the results after the end-of-run interstitial, and
// whether a run is on (no app-open advert over it).
#pragma once

namespace keyrain {
class AdsManager;
}

namespace keyrain::scene {

struct GameScene;

// Binds the ad manager's targets to the screens of a built scene.
void BindAdvertTargets(AdsManager& ads, const GameScene& scene);

}  // namespace keyrain::scene
