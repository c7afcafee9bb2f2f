#pragma once

#include <span>

namespace keyrain::art {

// Approximates a Gaussian of the given sigma (canvas units) with three box passes per
// axis. `data` holds width*height pixels of `channels` interleaved floats. Outside the
// image counts as zero, so blurring never invents colour at the borders and the total
// of every channel is kept while the image is large enough to hold the spread.
void GaussianBlur(std::span<float> data, int width, int height, int channels, float sigma);

}  // namespace keyrain::art
