// The results of a run, a panel over the play field, and the coin fly-in
// that pays rewards into the top bar.
#pragma once

#include "platform/core/object.h"

namespace keyrain {
class SceneEndGame;
class GoldReward;
class DataTop;
}  // namespace keyrain

namespace keyrain::scene {

class Kit;

// Built hidden under `field`.
SceneEndGame& BuildResultsPanel(Kit& kit, platform::GameObject& field);

// Built hidden under the canvas `root`, after the play field: the dim, then
// the top bar (moved here from the menu, so it stands over the results too),
// then the coins.
GoldReward& BuildCoinFlyIn(Kit& kit, platform::GameObject& root, DataTop& top);

}  // namespace keyrain::scene
