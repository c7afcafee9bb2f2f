#pragma once

#include <optional>
#include <string>
#include <vector>

#include "artkit/geometry.h"

namespace keyrain::art {

// Pixels kept unstretched on each side of a 9-slice picture.
struct Border {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
};

// What the renderer learns from a picture's .json sidecar.
struct PictureMeta {
    std::optional<Border> border{};
    std::vector<IRect> icons{};  // origin top-left of the picture
    std::optional<float> pixelsPerUnit{};

    bool Empty() const { return !border && icons.empty() && !pixelsPerUnit; }
};

// {"border": [l, b, r, t]}, {"icons": [[x, y, w, h], ...]}, {"pixelsPerUnit": n}.
std::string SidecarJson(const PictureMeta& meta);
PictureMeta ParseSidecar(const std::string& json);
// Throws ArtError when a border leaves no centre or an icon leaves the picture.
void CheckFits(const PictureMeta& meta, int width, int height);

}  // namespace keyrain::art
