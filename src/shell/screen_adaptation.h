// Adapting the layout to the device's screen: tablet shapes fit the height,
// and items at the top of the canvas move down out of a notch or status bar.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/render/camera.h"

namespace keyrain {

// On a screen not much taller than it is wide (height / width at most 1.6 in
// single precision) sets its canvas scaler to fit the height, once, when
// created. `isTablet` is set by the first that sees such a screen.
class UiTablet : public platform::Behaviour {
public:
    static inline bool isTablet = false;

    // Null: the world's canvas (the renderer's scaler).
    explicit UiTablet(platform::CanvasScaler* scaler = nullptr) : scaler_(scaler) {}
    static bool IsTabletShape(platform::Vec2 screenPixels);

protected:
    void Awake() override;

private:
    platform::CanvasScaler* scaler_;
};

// Moves its object down by the part of the safe area's top inset that
// reaches into the canvas (a notch over a letterbox bar moves nothing), in
// canvas units; an inset at the bottom or the sides moves nothing. Worked out
// again from where the object started whenever the screen or its safe area
// changes.
class UiTaiTho : public platform::Behaviour {
public:
    // Canvas units the top of the canvas is covered by, for that screen.
    static float TopInset(platform::Vec2 screenPixels, platform::Rect safeArea,
                          const platform::CanvasScaler& scaler);

protected:
    void Awake() override;
    void Update(float dt) override;

private:
    void Place();

    platform::Vec3 home_;
    platform::Vec2 screen_;
    platform::Rect safe_;
};

}  // namespace keyrain
