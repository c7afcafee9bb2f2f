// The results' small timing chart: a bar per offset bin, early to the left of the Perfect
// point and late to the right, with the mean offset written under it in words (early or
// late), so it reads by shape and text, whatever the colours.
#pragma once

#include <array>
#include <string>

#include "play_ui/tap_offsets.h"

namespace keyrain {

namespace platform {
class GameObject;
class Image;
class Label;
}  // namespace platform

class OffsetHistogram {
public:
    platform::GameObject* root = nullptr;  // hidden for a run without a rated press
    std::array<platform::Image*, TapOffsets::kBins> bars{};  // pivot on their bottom edge
    platform::Label* txtMean = nullptr;
    float barWidth = 0;
    float maxHeight = 0;
    float minHeight = 0;  // an empty bin still shows as a stub on the base line

    void Show(const TapOffsets& offsets) const;
    // The mean: "3 ms early", "12 ms late", "on time".
    static std::string MeanText(double meanMs);
};

}  // namespace keyrain
