/*
 * Fits the canvas to squat screens by height and shifts objects down out of a covered top edge.
 * UiTablet does its work once, in Awake; UiTaiTho places itself in Awake and again from Update
 * when the device's screen or safe area differs from the values it last used.
 */
#include "shell/screen_adaptation.h"

#include <algorithm>

#include "platform/core/services.h"
#include "platform/core/static_state.h"
#include "platform/device/device.h"
#include "platform/render/renderer.h"

namespace keyrain {

namespace {

const platform::StaticReset kResetTablet{[] { UiTablet::isTablet = false; }};

platform::CanvasScaler* WorldScaler(platform::World& world) {
    auto* renderer = world.findSystem<platform::Renderer>();
    return renderer ? &renderer->scaler() : nullptr;
}

}  // namespace

bool UiTablet::IsTabletShape(platform::Vec2 screenPixels) {
    if (screenPixels.x <= 0) return false;
    const float ratio = screenPixels.y / screenPixels.x;
    // 1600 x 2560 gives exactly 1.6f and counts as a tablet; 1080 x 1920 gives 1.78 and does not.
    return ratio <= 1.6f;
}

void UiTablet::Awake() {
    const platform::Device* device = world().services().device;
    if (!device || !IsTabletShape(device->screenSize())) return;
    isTablet = true;
    platform::CanvasScaler* scaler = scaler_ ? scaler_ : WorldScaler(world());
    if (scaler) scaler->matchWidthOrHeight = 1;
}

float UiTaiTho::TopInset(platform::Vec2 screenPixels, platform::Rect safeArea,
                         const platform::CanvasScaler& scaler) {
    const float ppu = scaler.ScaleFactor(screenPixels);
    if (ppu <= 0) return 0;
    // Where the canvas's top edge is on the screen (above it when cropped).
    const float canvasTop = screenPixels.y / 2 - scaler.referenceResolution.y / 2 * ppu;
    // With a scale of 1, a 2400 px screen and a 1920 unit canvas, the canvas starts at 240; a safe
    // area from 300 gives 60, one from 100 gives 0.
    return std::max(0.f, safeArea.y - std::max(0.f, canvasTop)) / ppu;
}

void UiTaiTho::Awake() {
    home_ = transform().localPosition();
    Place();
}

void UiTaiTho::Update(float) {
    const platform::Device* device = world().services().device;
    if (device && (device->screenSize() != screen_ || device->safeArea() != safe_)) Place();
}

void UiTaiTho::Place() {
    const platform::Device* device = world().services().device;
    if (!device) return;
    screen_ = device->screenSize();
    safe_ = device->safeArea();
    const platform::CanvasScaler* scaler = WorldScaler(world());
    const float down = TopInset(screen_, safe_, scaler ? *scaler : platform::CanvasScaler{});
    // Measured from home_, not the current position, so repeated calls do not add up.
    transform().SetLocalPosition({home_.x, home_.y - down, home_.z});
}

}  // namespace keyrain
