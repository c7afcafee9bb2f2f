/*
 * Blurs interleaved float images in place by turning sigma into three box radii and running each
 * box over all rows, then all columns. Every pass reads the result of the one before, and one
 * scratch buffer is shared by all lines. A running sum keeps the cost per sample independent of
 * the radius.
 */
#include "artkit/blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace keyrain::art {
namespace {

// Radii of three boxes whose convolution has the variance of the wanted Gaussian.
std::array<int, 3> BoxRadii(float sigma) {
    constexpr int kPasses = 3;
    const float ideal = std::sqrt(12 * sigma * sigma / kPasses + 1);
    int lower = static_cast<int>(std::floor(ideal));
    // Box widths must be odd so that each window is centred on its sample.
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    // Solves for how many passes take the narrower box. Sigma 2 gives ideal 4.12, widths 3 and 5
    // and m = 1.5, which rounds to 2, so the radii are 1, 1, 2.
    const float m =
        (12 * sigma * sigma - kPasses * lower * lower - 4.f * kPasses * lower - 3.f * kPasses) /
        (-4.f * lower - 4);
    const int smallCount = static_cast<int>(std::lround(m));
    std::array<int, 3> radii{};
    for (int i = 0; i < kPasses; ++i)
        radii[i] = ((i < smallCount ? lower : upper) - 1) / 2;
    return radii;
}

// One box pass along a line of `count` samples spaced `stride` floats apart.
void BoxLine(float* line, int count, std::ptrdiff_t stride, int channels, int radius,
             std::vector<float>& scratch) {
    // Results go to scratch because the running sum still needs the old value of each sample when
    // it leaves the window.
    scratch.assign(static_cast<std::size_t>(count) * channels, 0.f);
    const float norm = 1.f / static_cast<float>(2 * radius + 1);
    for (int c = 0; c < channels; ++c) {
        // Preloads samples 0 to radius - 1; the first step of the loop below adds sample `radius`,
        // completing the window around sample 0.
        float sum = 0;
        // Window [i - radius, i + radius]; samples outside the line are zero.
        for (int j = 0; j < std::min(radius, count); ++j)
            sum += line[j * stride + c];
        for (int i = 0; i < count; ++i) {
            const int enter = i + radius;
            const int leave = i - radius - 1;
            if (enter < count) sum += line[enter * stride + c];
            if (leave >= 0) sum -= line[leave * stride + c];
            // Repeated adding and subtracting can leave a tiny negative remainder, which is cut to
            // zero.
            scratch[static_cast<std::size_t>(i) * channels + c] = std::max(sum * norm, 0.f);
        }
    }
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < channels; ++c) {
            line[i * stride + c] = scratch[static_cast<std::size_t>(i) * channels + c];
        }
    }
}

}  // namespace

void GaussianBlur(std::span<float> data, int width, int height, int channels, float sigma) {
    if (sigma <= 0.1f || width <= 0 || height <= 0) return;
    std::vector<float> scratch;
    const std::ptrdiff_t rowStride = static_cast<std::ptrdiff_t>(width) * channels;
    for (int radius : BoxRadii(sigma)) {
        // A radius of 0 is a box one sample wide, which would change nothing.
        if (radius <= 0) continue;
        for (int y = 0; y < height; ++y) {
            BoxLine(data.data() + y * rowStride, width, channels, channels, radius, scratch);
        }
        for (int x = 0; x < width; ++x) {
            BoxLine(data.data() + static_cast<std::ptrdiff_t>(x) * channels, height, rowStride,
                    channels, radius, scratch);
        }
    }
}

}  // namespace keyrain::art
