// The desktop window on SDL: SDL started, a resizable window with its
// renderer (or, headless, a software renderer into memory with the dummy
// video and audio drivers), and SDL's events turned into ours.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/app/app.h"
#include "platform/app/window.h"
#include "platform/core/result.h"
#include "platform/sdl/sdl_render_backend.h"

struct SDL_Window;
union SDL_Event;

namespace keyrain::platform {

class SdlWindow final : public Window {
public:
    static Result<std::unique_ptr<SdlWindow>> Open(const AppOptions& options);
    ~SdlWindow() override;  // also shuts SDL down
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    RenderBackend& device() override { return *device_; }
    void PumpEvents(AppEvents& events, Input* input) override;
    std::filesystem::path assetDirectory() const override;
    std::uint64_t ClockSeed() const override;
    std::string LastError() const override;
    void ToggleFullscreen() override;
    Vec2 windowedSize() const override;
    bool PostPointer(bool down, Vec2 at) override;
    bool PressPending() override;

private:
    Vec2 CurrentSize() const;
    // Controllers: hot-plugging and the end of a rumble.
    void PollDevices();
    void Handle(const SDL_Event& event, AppEvents& events, Input* input, double now,
                std::uint32_t ticks);
    void StickMoved(std::uint8_t axis, std::int16_t value, AppEvents& events, double time);

    SdlWindow(const AppOptions& options, SDL_Window* window,
              std::unique_ptr<SdlRenderBackend> device);

    AppOptions options_;
    SDL_Window* window_;
    std::unique_ptr<SdlRenderBackend> device_;
    Vec2 windowed_;                // the size before going fullscreen
    bool devicesPolled_ = false;   // in the sleep since the last pump
    int stickX_ = 0, stickY_ = 0;  // the left stick's direction held as a D-pad: -1, 0 or 1
};

// The content folder for the executable SDL says this is (FindContentFolder).
Result<std::filesystem::path> SdlAssetDirectory();

}  // namespace keyrain::platform
