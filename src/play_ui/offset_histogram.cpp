/*
 * Draws the spread of a run's tap offsets as bars scaled to the fullest bin, with the mean in
 * words.
 */
#include "play_ui/offset_histogram.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/render/image.h"
#include "platform/render/label.h"

namespace keyrain {

std::string OffsetHistogram::MeanText(double meanMs) {
    // Rounding comes before the sign test, so -0.4 reads "on time" and -2.5 reads "3 ms early".
    const long ms = std::lround(meanMs);
    if (ms == 0) return "on time";
    return std::to_string(std::labs(ms)) + " ms " + (ms < 0 ? "early" : "late");
}

void OffsetHistogram::Show(const TapOffsets& offsets) const {
    if (root) root->SetActive(offsets.count() > 0);
    if (offsets.count() == 0) return;
    const TapOffsets::Counts counts = offsets.Histogram();
    // At least 1, so that empty bins cannot cause a division by zero. With a fullest bin of 8 and
    // a maxHeight of 40, a bin of 2 gets a height of 10.
    const std::int32_t most = std::max(1, *std::max_element(counts.begin(), counts.end()));
    for (std::size_t i = 0; i < bars.size(); ++i) {
        if (!bars[i]) continue;
        const float h = maxHeight * static_cast<float>(counts[i]) / static_cast<float>(most);
        bars[i]->transform().SetSize({barWidth, std::max(minHeight, h)});
    }
    if (txtMean) txtMean->SetText(MeanText(offsets.Mean()));
}

}  // namespace keyrain
