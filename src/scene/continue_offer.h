// The continue offer after a miss, a panel over the play field.
#pragma once

#include "platform/core/object.h"

namespace keyrain {
class SceneContinues;
}

namespace keyrain::scene {

class Kit;

// Built hidden under `field`.
SceneContinues& BuildContinueOffer(Kit& kit, platform::GameObject& field);

// The top edge of the offer's lowest button ("No, thanks"), from the field's centre: a missed
// tile resting above it is covered neither by it nor by the banner lower down.
float ContinueOfferDeclineTop();

}  // namespace keyrain::scene
