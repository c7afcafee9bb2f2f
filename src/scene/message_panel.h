// The message box: a text and an OK button over everything else.
#pragma once

#include "platform/core/object.h"

namespace keyrain {
class MessageBox;
}

namespace keyrain::scene {

class Kit;

// Built hidden under the canvas `root`.
MessageBox& BuildMessagePanel(Kit& kit, platform::GameObject& root);

}  // namespace keyrain::scene
