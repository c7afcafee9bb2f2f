// Pieces the audio backends share; not part of the audio interface.
#pragma once

#include <cmath>
#include <string_view>

#include "platform/audio/audio.h"

namespace keyrain::platform::audio_detail {

// Logs why the sound `name` could not be loaded and returns the empty clip.
AudioClipPtr LoadFailed(std::string_view name, std::string_view reason);

// Volumes and scales live in 0..1; anything else is pulled in, NaN to silence.
inline float UnitVolume(float v) {
    return std::isnan(v) ? 0.0f : Clamp01(v);
}

}  // namespace keyrain::platform::audio_detail
