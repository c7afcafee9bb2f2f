// Looks the play field's tiles share, the column's and the gold rain's alike.
#pragma once

namespace keyrain::ui {

// How a pressed tile (and a collected gold tile) stays on the field: faint.
inline constexpr float kDimmed = 0.15f;

}  // namespace keyrain::ui
