// Showing, hiding and asking about scene references a screen may leave unset.
#pragma once

#include "platform/core/object.h"

namespace keyrain::ui {

inline void SetActive(platform::GameObject* obj, bool active) {
    if (obj) obj->SetActive(active);
}
inline bool Shown(const platform::GameObject* obj) {
    return obj && obj->activeSelf();
}

}  // namespace keyrain::ui
