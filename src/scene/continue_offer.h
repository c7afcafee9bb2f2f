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

// The lowest edge of the offer's buttons ("No, thanks"), from the field's centre.
float ContinueOfferBottom();

}  // namespace keyrain::scene
