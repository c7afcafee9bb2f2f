// The high-contrast theme's pictures as the build drew them: its four skies told
// apart by brightness alone (all grey), and every kind of key standing out clearly
// against the brightest of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>

#include "artkit/image.h"

namespace keyrain::art {
namespace {

namespace fs = std::filesystem;

const fs::path kDir = fs::path(KEYRAIN_TEST_ASSET_DIR) / "Art" / "Theme4";

double Linear(std::uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const Image& image, int x, int y) {
    const std::size_t i = 4 * (static_cast<std::size_t>(y) * image.width + x);
    return 0.2126 * Linear(image.rgba[i]) + 0.7152 * Linear(image.rgba[i + 1]) +
           0.0722 * Linear(image.rgba[i + 2]);
}

// Contrast ratio between two relative luminances (1 to 21).
double Contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

struct Sky {
    double mean = 0;
    int maxChroma = 0;  // the largest channel spread of any pixel: 0 for pure grey
};

Sky Measure(const Image& image) {
    Sky sky;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            sky.mean += Luminance(image, x, y);
            const std::size_t i = 4 * (static_cast<std::size_t>(y) * image.width + x);
            const auto [lo, hi] =
                std::minmax({image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]});
            sky.maxChroma = std::max(sky.maxChroma, hi - lo);
        }
    sky.mean /= image.width * image.height;
    return sky;
}

TEST(ClearThemeArt, StagesBrightenStepByStepWithoutAnyHue) {
    double previous = -1;
    double brightest = 0;
    for (int stage = 0; stage < 4; ++stage) {
        const Image image = LoadPng(kDir / ("Background" + std::to_string(stage) + ".png"));
        const Sky sky = Measure(image);
        EXPECT_LE(sky.maxChroma, 2) << "stage " << stage << " is grey";
        if (stage > 0) {
            EXPECT_GT(Contrast(sky.mean, previous), 1.05)
                << "stage " << stage << " over " << stage - 1;
        }
        previous = sky.mean;
        brightest = std::max(brightest, sky.mean);
    }
    // Keys, measured on their faces away from any mark, against the brightest sky.
    struct Key {
        std::string picture;
        int x, y;
    };
    for (const Key& key : std::array<Key, 4>{{{"Tile0", 90, 60},
                                              {"TileDouble0", 90, 60},
                                              {"TileLong0", 90, 200},
                                              {"TileTap0", 90, 200}}}) {
        const Image image = LoadPng(kDir / (key.picture + ".png"));
        EXPECT_GE(Contrast(Luminance(image, key.x, key.y), brightest), 4.5) << key.picture;
    }
}

}  // namespace
}  // namespace keyrain::art
