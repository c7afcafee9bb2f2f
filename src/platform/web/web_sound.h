// Sound files decoded for the browser's mixer: 16-bit PCM WAV or Ogg Vorbis, any rate and
// channel count, into mono 16-bit at the mixer's rate (the channels averaged, the rate
// converted linearly). A phone's speaker plays mono, and one format keeps one mixer.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/result.h"

namespace keyrain::platform {

// Fails, saying why, on a file it cannot read (another encoding, damaged, empty).
Result<std::vector<std::int16_t>> DecodeMono(std::span<const std::uint8_t> file, int rate);

}  // namespace keyrain::platform
