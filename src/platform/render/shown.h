// Showing, hiding, asking about and labelling scene references a screen may
// leave unset: each does nothing (or answers "not shown") for a null one.
#pragma once

#include <string_view>

#include "platform/core/object.h"
#include "platform/render/label.h"

namespace keyrain::platform {

inline void SetActive(GameObject* obj, bool active) {
    if (obj) obj->SetActive(active);
}
inline bool Shown(const GameObject* obj) {
    return obj && obj->activeSelf();
}
inline void SetText(Label* label, std::string_view text) {
    if (label) label->SetText(text);
}

}  // namespace keyrain::platform
