// Screen <-> world mapping. World units are canvas units of the 720 x 1280
// reference: the origin is the screen centre, y grows upward, and the canvas
// scale factor (pixels per unit) follows the reference size either with a
// match weight between width (0) and height (1), as canvas scalers do, or so
// that the whole reference fits inside the screen (bars beside or above it).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/math.h"

namespace keyrain::platform {

enum class ScreenMatchMode : std::uint8_t {
    MatchWidthOrHeight,  // blend width- and height-fit by the weight (may crop)
    FitInside,           // the whole reference shows, the rest of the screen is bars
};

struct CanvasScaler {
    Vec2 referenceResolution{720, 1280};
    float matchWidthOrHeight = 0.5f;  // counts in MatchWidthOrHeight mode only
    ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight;

    // Pixels per canvas unit for a screen of this size.
    float ScaleFactor(Vec2 screenPixels) const {
        if (screenPixels.x <= 0 || screenPixels.y <= 0) return 1;
        if (mode == ScreenMatchMode::FitInside)
            return std::min(screenPixels.x / referenceResolution.x,
                            screenPixels.y / referenceResolution.y);
        float logW = std::log2(screenPixels.x / referenceResolution.x);
        float logH = std::log2(screenPixels.y / referenceResolution.y);
        return std::exp2(Lerp(logW, logH, matchWidthOrHeight));
    }
    // The canvas size in canvas units for that screen.
    Vec2 CanvasSize(Vec2 screenPixels) const { return screenPixels / ScaleFactor(screenPixels); }
};

class Camera {
public:
    Camera() = default;
    Camera(Vec2 screenPixels, float pixelsPerUnit) : screen_(screenPixels), ppu_(pixelsPerUnit) {}

    Vec2 screenSize() const { return screen_; }
    float pixelsPerUnit() const { return ppu_; }
    void Set(Vec2 screenPixels, float pixelsPerUnit) {
        screen_ = screenPixels;
        ppu_ = pixelsPerUnit;
    }
    // The visible world rectangle.
    Rect view() const {
        Vec2 half = screen_ / (2 * ppu_);
        return {center_.x - half.x, center_.y - half.y, 2 * half.x, 2 * half.y};
    }
    void SetCenter(Vec2 c) { center_ = c; }

    // Screen pixels have their origin top-left with y down.
    Vec2 ScreenToWorld(Vec2 px) const {
        return {center_.x + (px.x - screen_.x / 2) / ppu_,
                center_.y + (screen_.y / 2 - px.y) / ppu_};
    }
    Vec2 WorldToScreen(Vec2 w) const {
        return {(w.x - center_.x) * ppu_ + screen_.x / 2, screen_.y / 2 - (w.y - center_.y) * ppu_};
    }

private:
    Vec2 screen_{720, 1280};
    float ppu_ = 1;
    Vec2 center_{};
};

}  // namespace keyrain::platform
