// The browser page as the app's window: its canvas drawn by WebGL, its touches, mouse and keys
// turned into ours, the page's back gesture and visibility, and its safe-area insets. Events
// arrive in the browser's callbacks and wait in a queue for the next frame's pump.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/app.h"
#include "platform/app/window.h"
#include "platform/core/result.h"
#include "platform/web/gl_render_backend.h"

namespace keyrain::platform {

class Device;

class WebWindow final : public Window {
public:
    // Takes the page's canvas; headless, it keeps the options' size and shows what it draws.
    static Result<std::unique_ptr<WebWindow>> Open(const AppOptions& options);
    ~WebWindow() override;
    WebWindow(const WebWindow&) = delete;
    WebWindow& operator=(const WebWindow&) = delete;

    RenderBackend& device() override { return *device_; }
    void PumpEvents(AppEvents& events, Input* input) override;
    std::filesystem::path assetDirectory() const override { return "/assets"; }
    std::uint64_t ClockSeed() const override;
    std::string LastError() const override { return lastError_; }
    bool PacesFrames() const override { return !headless_; }

    // What the browser's callbacks queue (page pixels, y down, from the canvas's corner).
    struct Event {
        enum class Kind : std::uint8_t {
            TouchDown,
            TouchMove,
            TouchUp,
            TouchCancel,
            MouseDown,
            MouseUp,
            MouseMove,
            Key,
            Focus
        };
        Kind kind = Kind::MouseMove;
        std::int64_t finger = 0;
        float x = 0, y = 0;
        KeyEvent key;
        bool gained = false;
        double time = 0;
    };
    void Queue(const Event& event) { queue_.push_back(event); }
    // The device whose safe area follows the page's (the services are made after the window).
    void SetSafeAreaTarget(Device* device) { safeArea_ = device; }
    // A touch was seen: the game reads touches from then on.
    void SawTouch() { touched_ = true; }

private:
    WebWindow(bool headless, int width, int height, std::unique_ptr<GlRenderBackend> device);
    // The canvas's drawing buffer follows its size on the page times the pixel ratio.
    void FollowPageSize();

    bool headless_;
    int width_, height_;  // the drawing buffer's
    double cssWidth_ = 0, cssHeight_ = 0;
    std::unique_ptr<GlRenderBackend> device_;
    std::vector<Event> queue_;
    bool touched_ = false;
    Device* safeArea_ = nullptr;
    std::string lastError_;
};

}  // namespace keyrain::platform
